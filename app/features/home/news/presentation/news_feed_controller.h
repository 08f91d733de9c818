#pragma once

#include <memory>

#include <QCoro/QCoroTask>
#include <QQmlEngine>
#include <QString>

#include "core/dependency_injection/controller.h"
#include "core/logger/logger_mixin.h"
#include "features/home/news/presentation/news_feed_state.h"

class AdminRestrictionController;
class Clock;
class CurrentGym;
class InterfaceLanguage;
class NewsFeedRepository;
class Toasts;
class UserController;
class WebLauncher;

/// The gym's news feed: the posts of the current gym's live document, newest first, and
/// the publishing, editing and deleting of posts through the backend. The list never changes
/// here: it follows the gym document once the backend has written it. An administrator without
/// an entry for the current gym, or whose entry blocks news, changes nothing. A post the backend
/// does not store keeps its form open with its text, and a toast gives the reason: in the
/// interface language for a post too long or a gym with no room left, else in the backend's words.
class NewsFeedController : public Controller, public LoggerMixin {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Found through the controller registry")
    Q_PROPERTY(NewsFeedState *state READ state CONSTANT)
    Q_PROPERTY(bool isAdminRestrictedOnNews READ isAdminRestrictedOnNews NOTIFY
                   isAdminRestrictedOnNewsChanged)
    /// The most characters a post holds.
    Q_PROPERTY(int maxPostCharacters READ maxPostCharacters CONSTANT)

public:
    /// The parts the controller works with; all of them outlive it.
    struct Parts {
        NewsFeedRepository &repository;
        /// The administrator who posts, whose restrictions change with them.
        UserController &users;
        const AdminRestrictionController &restrictions;
        CurrentGym &currentGym;
        /// Tells which posts are pinned still.
        const Clock &clock;
        const Toasts &toasts;
        /// The posts' dates follow it.
        InterfaceLanguage &language;
        /// Opens the posts' links.
        WebLauncher &webLauncher;
    };

    NewsFeedController(Parts parts, std::unique_ptr<NewsFeedState> state,
                       QObject *parent = nullptr);
    ~NewsFeedController() override;

    [[nodiscard]] NewsFeedState *state() const { return m_state.get(); }
    /// The current gym's entry blocks news, or there is no entry for it.
    [[nodiscard]] bool isAdminRestrictedOnNews() const;
    [[nodiscard]] int maxPostCharacters() const;
    /// The administrator's `current_gym`, which names the gym of every request.
    [[nodiscard]] QString currentGymName() const;
    [[nodiscard]] QString adminName() const;
    [[nodiscard]] QString adminImageUrl() const;

    QCoro::Task<> addNewPostEvent(QString adminName, QString content, QString imageUrl);
    QCoro::Task<> editPostEvent(QString newContent, QString postId);
    QCoro::Task<> removePostEvent(QString postId);

    /// Publishes `content` under the administrator's name and picture.
    Q_INVOKABLE void onAddNewPostEvent(const QString &content);
    Q_INVOKABLE void onEditPostEvent(const QString &newContent, const QString &postId);
    Q_INVOKABLE void onRemovePostEvent(const QString &postId);
    /// Opens a link of a post; only http, https and mailto addresses are opened.
    Q_INVOKABLE void onOpenLinkEvent(const QString &address);

Q_SIGNALS:
    void isAdminRestrictedOnNewsChanged();
    /// A publish or an edit has ended and there is nothing more to do in its form: the form
    /// closes.
    void postRequestFinished();
    /// The backend did not store the post: its form stays open with the text.
    void postRequestFailed();

private:
    void syncNews();
    /// Whether news are blocked for the administrator; says so in the log for `what`.
    [[nodiscard]] bool refusesChange(const QString &what) const;
    /// The end of a publish or an edit: the form closes, or, when the backend did not store the
    /// post, stays and the toast tells the backend's `reason` (`postRefusalOf`; a general error
    /// without one).
    void finishPostRequest(bool isStored, const QString &reason);

    NewsFeedRepository &m_repository;
    std::unique_ptr<NewsFeedState> m_state;
    const UserController &m_users;
    const AdminRestrictionController &m_restrictions;
    CurrentGym &m_currentGym;
    const Clock &m_clock;
    const Toasts &m_toasts;
    WebLauncher &m_webLauncher;
};
