#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QQmlEngine>
#include <QStringList>
#include <QUrl>

#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/profile/presentation/language_option.h"
#include "features/profile/presentation/profile_state.h"
#include "tavrix/platform/service_settings.h"

class AppLocalPreferences;
class InterfaceLanguage;
class MembersCacheStorageDatasource;
class PendingWrites;
class ProfileRepository;
class Toasts;
class TransformDateController;
class UserController;
class WebLauncher;

/// The administrator's profile: details, current gym, language, web links and sign-out. Views
/// read the administrator itself from `Controllers.user.admin`.
class ProfileController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(ProfileState *state READ state CONSTANT)
    Q_PROPERTY(QString currentUserDateOfBirth READ currentUserDateOfBirth NOTIFY adminChanged)
    /// The languages offered, in the order of `languageLabels`.
    Q_PROPERTY(QList<LanguageOption> languages READ languages NOTIFY languageLabelsChanged)
    Q_PROPERTY(QList<QString> languageLabels READ languageLabels NOTIFY languageLabelsChanged)
    Q_PROPERTY(
        QString selectedLanguageLabel READ selectedLanguageLabel NOTIFY languageLabelsChanged)
    Q_PROPERTY(QString versionTitle READ versionTitle CONSTANT)

public:
    /// The maker's web pages, as settings.
    static constexpr tavrix::platform::SettingName kPrivacyPolicyUrl{"TAVRIX_PRIVACY_POLICY_URL",
                                                                     "web/privacyPolicyUrl"};
    static constexpr tavrix::platform::SettingName kServicesUrl{"TAVRIX_SERVICES_URL",
                                                                "web/servicesUrl"};

    /// The parts the controller works with; the references outlive it.
    struct Parts {
        ProfileRepository &repository;
        AppLocalPreferences &preferences;
        /// Forgets the members of the gym signed out of.
        MembersCacheStorageDatasource &memberCache;
        const Toasts &toasts;
        /// The signed-in administrator, kept for the run.
        UserController &users;
        InterfaceLanguage &language;
        const TransformDateController &dates;
        /// Opens the settings' web pages.
        WebLauncher &webLauncher;
        /// Writes that sign-out lets finish first (a sale under way).
        PendingWrites &pendingWrites;
        /// Follows the administrator's current gym afresh, once another one was picked.
        std::function<QCoro::Task<>()> followCurrentGym;
        /// Shows the home page with its first details pane.
        std::function<QCoro::Task<>()> showHomePage;
        /// Stops following the current gym, before the administrator signs out.
        std::function<QCoro::Task<>()> stopFollowingCurrentGym;
        /// Removes every controller of the session, this one too, once nobody is signed in.
        std::function<void()> endSession;
    };

    ProfileController(Parts parts, std::unique_ptr<ProfileState> state, QObject *parent = nullptr);

    [[nodiscard]] ProfileState *state() const { return m_state.get(); }

    void onInit() override;

    /// The date of birth as a pretty date; empty when none is stored.
    [[nodiscard]] QString currentUserDateOfBirth() const;
    /// "Tavrix Admin © <current year>".
    [[nodiscard]] static QString versionTitle();

    // Details.
    Q_INVOKABLE void adminDetailsInitState();
    [[nodiscard]] bool hasAdminMadeProfileChanges(const QString &name, const QString &city,
                                                  const QString &phoneNumber) const;
    /// Re-evaluates `hasProfileChanges` for the fields' texts.
    Q_INVOKABLE void onDetailsEditedEvent(const QString &name, const QString &city,
                                          const QString &phoneNumber);
    QCoro::Task<> onTapUpdateProfile(QString name, QString city, QString phoneNumber);
    Q_INVOKABLE void onUpdateProfileEvent(const QString &name, const QString &city,
                                          const QString &phoneNumber);

    // Gyms.
    Q_INVOKABLE void loadGymsEvent();
    /// Whether `gymName` names the current gym.
    [[nodiscard]] bool getSelectedGym(const QString &gymName) const;
    QCoro::Task<> changeGymEvent(QString gymName);
    Q_INVOKABLE void onChangeGymEvent(const QString &gymName);

    // Language.
    [[nodiscard]] static QString resolveLanguageCode(const QString &code);
    [[nodiscard]] QList<LanguageOption> languages() const;
    [[nodiscard]] QStringList languageLabels() const;
    [[nodiscard]] QString selectedLanguageLabel() const;
    QCoro::Task<> changeLanguageEvent(QString code);
    Q_INVOKABLE void onChangeLanguageEvent(const QString &code);

    // Settings.
    Q_INVOKABLE void onOpenPrivacyPolicyEvent();
    Q_INVOKABLE void onOpenServicesEvent();
    /// Ends the whole session (see `onSignOutEvent`).
    QCoro::Task<> signOut();
    Q_INVOKABLE void onSignOutEvent();

Q_SIGNALS:
    void adminChanged();
    void languageLabelsChanged();
    /// The view closes the confirmation dialog (the first step of the sign-out).
    void closeDialogRequested();
    /// The details form is refilled from the stored administrator.
    void detailsReset();

private:
    [[nodiscard]] UserController &users() const { return m_users; }
    void syncSelectedLanguage();
    [[nodiscard]] QString languageLabel(const QString &code) const;
    void openSetting(tavrix::platform::SettingName name, const QString &fallback);

    ProfileRepository &m_profileRepository;
    std::unique_ptr<ProfileState> m_state;
    AppLocalPreferences &m_preferences;
    MembersCacheStorageDatasource &m_memberCache;
    const Toasts &m_toasts;
    UserController &m_users;
    InterfaceLanguage &m_language;
    const TransformDateController &m_dates;
    WebLauncher &m_webLauncher;
    PendingWrites &m_pendingWrites;
    std::function<QCoro::Task<>()> m_followCurrentGym;
    std::function<QCoro::Task<>()> m_showHomePage;
    std::function<QCoro::Task<>()> m_stopFollowingCurrentGym;
    std::function<void()> m_endSession;
};
