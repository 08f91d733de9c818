/*
 * Drives the profile page: editing the administrator's details, listing and switching gyms,
 * choosing the interface language, opening service pages and signing out. Event handlers start
 * coroutines through startTask. Each coroutine keeps a QPointer to the controller, because the
 * controller may be destroyed while an await is pending. A LoadToken on a ProfileState setter
 * marks the work as under way. A change that succeeds is written back through the user controller,
 * whose administrator the other methods read. Gym and language changes do nothing while one is
 * running or when nothing would change.
 */
#include "features/profile/presentation/profile_controller.h"

#include <QDate>
#include <QJsonObject>
#include <QPointer>

#include "core/async/load_token.h"
#include "core/async/pending_writes.h"
#include "core/async/start_task.h"
#include "core/cache_manager/members_cache_storage_datasource.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/web_launcher.h"
#include "core/dates/transform_date_controller.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/app_local_preferences.h"
#include "core/interface_language/interface_language.h"
#include "features/profile/domain/profile_repository.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcProfileController, "tavrix.profile.ProfileController")

namespace {

// The languages in the order the drop-down lists them.
const QStringList languageCodes{u"en"_s, u"ro"_s, u"hu"_s};

QString gymNameOf(const QJsonObject &entry) {
    return entry.value(u"name"_s).toString();
}

// Whether `gymName` is the current gym, with `selected` as the selected entry: its name when it
// has one, else the administrator's current gym.
bool isSelectedGym(const QJsonObject &selected, const QString &gymName,
                   const QString &administratorGym) {
    if (selected.contains(u"name"_s))
        return gymName == gymNameOf(selected);
    return gymName == administratorGym;
}

} // namespace

ProfileController::ProfileController(Parts parts, std::unique_ptr<ProfileState> state,
                                     QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcProfileController())
    , m_profileRepository(parts.repository)
    , m_state(std::move(state))
    , m_preferences(parts.preferences)
    , m_memberCache(parts.memberCache)
    , m_toasts(parts.toasts)
    , m_users(parts.users)
    , m_language(parts.language)
    , m_dates(parts.dates)
    , m_webLauncher(parts.webLauncher)
    , m_pendingWrites(parts.pendingWrites)
    , m_followCurrentGym(std::move(parts.followCurrentGym))
    , m_showHomePage(std::move(parts.showHomePage))
    , m_stopFollowingCurrentGym(std::move(parts.stopFollowingCurrentGym))
    , m_endSession(std::move(parts.endSession)) {
    // Admin changes are re-announced, and a switched language or a new selected code makes the
    // view read the labels again.
    connect(&users(), &UserController::adminChanged, this, &ProfileController::adminChanged);
    connect(&m_language, &InterfaceLanguage::codeChanged, this,
            &ProfileController::languageLabelsChanged);
    connect(m_state.get(), &ProfileState::selectedLanguageCodeChanged, this,
            &ProfileController::languageLabelsChanged);
}

// Shows the interface's current language, resolved to one the drop-down offers.
void ProfileController::onInit() {
    syncSelectedLanguage();
}

QString ProfileController::currentUserDateOfBirth() const {
    const auto &birth = users().admin().date_of_birth;
    // Without a stored date of birth the text is empty.
    if (!birth)
        return {};
    return m_dates.prettyDate(birth->toQDateTime());
}

QString ProfileController::versionTitle() {
    // The year comes from the local date at each call.
    return u"Tavrix Admin © %1"_s.arg(QDate::currentDate().year());
}

// Details -------------------------------------------------------------------------------------

void ProfileController::adminDetailsInitState() {
    // Resets the form: the selected language follows the interface again, the changes flag clears,
    // and detailsReset lets the view refill its fields.
    syncSelectedLanguage();
    m_state->setHasProfileChanges(false);
    Q_EMIT detailsReset();
}

bool ProfileController::hasAdminMadeProfileChanges(const QString &name, const QString &city,
                                                   const QString &phoneNumber) const {
    const AdminModel &admin = users().admin();
    // Trimmed input is compared with the stored values, and a missing stored value counts as
    // empty; " Ana " against a stored "Ana" is no change.
    return name.trimmed() != admin.name.value_or(QString()) ||
           city.trimmed() != admin.city.value_or(QString()) ||
           phoneNumber.trimmed() != admin.phone_number.value_or(QString());
}

void ProfileController::onDetailsEditedEvent(const QString &name, const QString &city,
                                             const QString &phoneNumber) {
    m_state->setHasProfileChanges(hasAdminMadeProfileChanges(name, city, phoneNumber));
}

QCoro::Task<> ProfileController::onTapUpdateProfile(QString name, QString city,
                                                    QString phoneNumber) {
    // Lets the code detect, after the await, that the controller was destroyed.
    QPointer<ProfileController> self(this);
    const LoadToken updating(m_state.get(), &ProfileState::setIsUpdatingProfile);
    const AdminModel stored = users().admin();
    // Sends only the fields whose trimmed text differs from the stored one; if none differs, every
    // optional is empty and the data source answers BadData, so no toast is shown.
    const auto changed = [](const QString &text,
                            const std::optional<QString> &value) -> std::optional<QString> {
        const QString trimmed = text.trimmed();
        return trimmed == value.value_or(QString()) ? std::nullopt : std::optional(trimmed);
    };
    const Result<> updated = co_await m_profileRepository.updateAdminProfileDetails(
        stored.user_ID.value_or(QString()), changed(name, stored.name), changed(city, stored.city),
        changed(phoneNumber, stored.phone_number));
    // Once the controller is gone, its state and toasts are no longer touched.
    if (self == nullptr)
        co_return;
    if (updated) {
        // The administrator is read again after the await, and all three fields are set from the
        // trimmed input, including the ones that were unchanged.
        AdminModel admin = users().admin();
        admin.name = name.trimmed();
        admin.city = city.trimmed();
        admin.phone_number = phoneNumber.trimmed();
        users().setAdmin(std::move(admin));
        m_state->setHasProfileChanges(false);
        m_toasts.show(SnackbarType::Success, ToastText::SuccessText,
                      ToastText::ProfileUpdatedSuccessfully);
    }
}

void ProfileController::onUpdateProfileEvent(const QString &name, const QString &city,
                                             const QString &phoneNumber) {
    // A second tap while an update runs is dropped, not queued.
    if (m_state->isUpdatingProfile())
        return;
    startTask(onTapUpdateProfile(name, city, phoneNumber), lcProfileController(),
              u"onTapUpdateProfile"_s);
}

// Gyms ----------------------------------------------------------------------------------------

void ProfileController::loadGymsEvent() {
    // An administrator without gym subscriptions clears the selection, the others and the shown
    // list together.
    const AdminModel &admin = users().admin();
    const QList<QJsonObject> entries = admin.gym_subscriptions.value_or(QList<QJsonObject>());
    if (entries.isEmpty()) {
        m_state->setGyms({}, {}, {});
        return;
    }
    const QString current = admin.current_gym.value_or(QString());
    // Falls back to the first entry when no entry is named like current_gym.
    QJsonObject selected = entries.first();
    for (const QJsonObject &entry : entries) {
        if (gymNameOf(entry) == current) {
            selected = entry;
            break;
        }
    }
    QList<QJsonObject> others;
    // Every entry with the selected name is left out, so duplicates of the selected gym are not
    // shown twice; with entries A, B, C and current gym B, the list shows B, A, C.
    for (const QJsonObject &entry : entries) {
        if (gymNameOf(entry) != gymNameOf(selected))
            others.append(entry);
    }
    QList<GymPickerEntry> shown;
    // An empty selected entry is not shown.
    if (!selected.isEmpty())
        shown.append(GymPickerEntry::fromEntry(
            selected, isSelectedGym(selected, gymNameOf(selected), users().currentGym())));
    // Each entry is marked against the selected entry, so while that entry has a name only entries
    // with its name are marked selected.
    for (const QJsonObject &entry : others)
        shown.append(GymPickerEntry::fromEntry(
            entry, isSelectedGym(selected, gymNameOf(entry), users().currentGym())));
    m_state->setGyms(std::move(selected), std::move(others), std::move(shown));
}

bool ProfileController::getSelectedGym(const QString &gymName) const {
    // Reads the selection stored by the last loadGymsEvent, not the entries as they are now.
    return isSelectedGym(m_state->selectedGym(), gymName, users().currentGym());
}

QCoro::Task<> ProfileController::changeGymEvent(QString gymName) {
    // Picking the gym already selected, or picking while a change runs, does nothing.
    if (m_state->isChangingGym() || getSelectedGym(gymName))
        co_return;
    QPointer<ProfileController> self(this);
    const LoadToken changing(m_state.get(), &ProfileState::setIsChangingGym);
    const Result<> stored = co_await m_profileRepository.changeGymApi(
        gymName, users().admin().user_ID.value_or(QString()));
    // A failed store leaves the administrator in memory unchanged.
    if (self == nullptr || !stored)
        co_return;
    // Memory takes the new gym only after the store succeeds. The gym is followed before the list
    // is rebuilt, and the home page is shown last.
    AdminModel admin = users().admin();
    admin.current_gym = gymName;
    users().setAdmin(std::move(admin));
    if (m_followCurrentGym)
        co_await m_followCurrentGym();
    // Checked again because following the gym awaits too.
    if (self == nullptr)
        co_return;
    loadGymsEvent();
    if (m_showHomePage)
        co_await m_showHomePage();
}

void ProfileController::onChangeGymEvent(const QString &gymName) {
    startTask(changeGymEvent(gymName), lcProfileController(), u"changeGymEvent"_s);
}

// Language ------------------------------------------------------------------------------------

QString ProfileController::resolveLanguageCode(const QString &code) {
    // Any unsupported code, including the empty one, becomes "en".
    return languageCodes.contains(code) ? code : u"en"_s;
}

// Any code other than "ro" and "hu" gets the English label.
QString ProfileController::languageLabel(const QString &code) const {
    // In the interface language: a switch installs its catalogue before `codeChanged`.
    if (code == u"ro"_s)
        return qtTrId("language_romanian_text");
    if (code == u"hu"_s)
        return qtTrId("language_hungarian_text");
    return qtTrId("language_english_text");
}

// Follows languageCodes, so each option's label matches the one languageLabels gives at the same
// index.
QList<LanguageOption> ProfileController::languages() const {
    QList<LanguageOption> options;
    for (const QString &code : languageCodes)
        options.append({code, languageLabel(code)});
    return options;
}

QStringList ProfileController::languageLabels() const {
    QStringList labels;
    for (const QString &code : languageCodes)
        labels.append(languageLabel(code));
    return labels;
}

QString ProfileController::selectedLanguageLabel() const {
    return languageLabel(m_state->selectedLanguageCode());
}

void ProfileController::syncSelectedLanguage() {
    // Resolved, so an unsupported interface code never becomes the selected one.
    m_state->setSelectedLanguageCode(resolveLanguageCode(m_language.code()));
}

QCoro::Task<> ProfileController::changeLanguageEvent(QString code) {
    // Resolving first means an unknown code acts as "en" and does nothing when English is already
    // selected.
    code = resolveLanguageCode(code);
    if (m_state->isChangingLanguage() || code == m_state->selectedLanguageCode())
        co_return;
    QPointer<ProfileController> self(this);
    // The previous code is kept so the choice can be undone if the switch fails; the new code is
    // selected before the switch runs.
    const QString previous = m_state->selectedLanguageCode();
    LoadToken changing(m_state.get(), &ProfileState::setIsChangingLanguage);
    m_state->setSelectedLanguageCode(code);
    // The switch installs the texts for every view and replaces the registry's text set. A
    // language the interface did not take is neither shown as chosen nor stored.
    if (Result<> switched = m_language.switchTo(code); !switched) {
        showLogsError(u"Language switch failed: "_s + switched.error().message);
        m_state->setSelectedLanguageCode(previous);
        co_return;
    }
    // If this store fails, the interface and the selected code keep the new language, but the
    // administrator's localeCode is not updated.
    const Result<> storedPreference = co_await m_preferences.setLocaleCode(code);
    if (self == nullptr)
        co_return;
    if (!storedPreference) {
        showLogsError(u"Language preference not stored: "_s + storedPreference.error().message);
        // On both ending paths the busy flag ends before the labels are announced again.
        changing.finish();
        Q_EMIT languageLabelsChanged();
        co_return;
    }
    // localeCode changes only after the preference has been stored.
    AdminModel admin = users().admin();
    admin.localeCode = code;
    users().setAdmin(std::move(admin));
    changing.finish();
    Q_EMIT languageLabelsChanged();
}

void ProfileController::onChangeLanguageEvent(const QString &code) {
    startTask(changeLanguageEvent(code), lcProfileController(), u"changeLanguageEvent"_s);
}

// Settings ------------------------------------------------------------------------------------

void ProfileController::openSetting(tavrix::platform::SettingName name, const QString &fallback) {
    // A configured address wins over the fallback. The launch runs in a lambda without captures,
    // whose parameters live in the coroutine's frame, so it does not use the controller once
    // started.
    QString address = tavrix::platform::ServiceSettings::value(name);
    if (address.isEmpty())
        address = fallback;
    // The web launcher logs what it cannot open; the profile shows nothing for it. It outlives
    // every controller.
    startTask(
        [](WebLauncher &launcher, QString address) -> QCoro::Task<> {
            (void)co_await launcher.launchWebPageWithUrl(std::move(address));
        }(m_webLauncher, address),
        lcProfileController(), u"launchWebPageWithUrl"_s);
}

// Falls back to a fixed privacy-policy page when no address is configured.
void ProfileController::onOpenPrivacyPolicyEvent() {
    openSetting(kPrivacyPolicyUrl, u"https://tavrix.example/politica-de-confidentialitate/"_s);
}

// Falls back to a fixed services page when no address is configured.
void ProfileController::onOpenServicesEvent() {
    openSetting(kServicesUrl, u"https://tavrix.example/#Features"_s);
}

QCoro::Task<> ProfileController::signOut() {
    // The dialog is closed before any await.
    Q_EMIT closeDialogRequested();
    ProfileRepository &repository = m_profileRepository;
    // Kept here: the controller goes with the session, possibly before the end of this.
    const std::function<QCoro::Task<>()> stopFollowingCurrentGym = m_stopFollowingCurrentGym;
    const std::function<void()> endSession = m_endSession;
    UserController &users = m_users;
    MembersCacheStorageDatasource &memberCache = m_memberCache;
    PendingWrites &pendingWrites = m_pendingWrites;
    // The gym is read before the cache is cleared and before the administrator is reset.
    const QString gym = users.currentGym();
    // A cache that cannot be cleared is only logged; the sign-out goes on.
    const Result<> cleared = co_await memberCache.clearGym(gym);
    if (!cleared)
        showLogsError(u"Member cache of "_s + gym + u" not cleared: "_s + cleared.error().message);
    // Writes under way (a sale) finish first: the store refuses them once nobody is signed in.
    const bool isSettled = co_await pendingWrites.settled(std::chrono::seconds(20));
    // After 20 seconds the sign-out goes ahead anyway, and the writes still under way are logged.
    if (!isSettled)
        showLogsError(u"Signed out with writes still under way"_s);
    // A failed sign-out is logged where it happens; the session's state goes all the same.
    (void)co_await repository.signOutFirebase();
    // The whole session ends: no stream, controller or administrator of this one survives into
    // the next sign-in, which may be another administrator's.
    if (stopFollowingCurrentGym)
        co_await stopFollowingCurrentGym();
    // The empty administrator is set after the gym stream stops, so nothing follows the old gym
    // with an empty administrator.
    users.setAdmin(AdminModel{});
    // The session ends last, after the administrator has been cleared.
    if (endSession)
        endSession();
}

void ProfileController::onSignOutEvent() {
    // Each call starts a new sign-out; no busy flag guards this one.
    startTask(signOut(), lcProfileController(), u"onSignOutEvent"_s);
}
