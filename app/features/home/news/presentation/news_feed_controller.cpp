/*
 * Keeps the feed's state in step with the current gym's document and sends publish, edit and
 * delete requests through the repository as coroutine tasks. The on…Event slots start those tasks.
 * Each change first asks refusesChange, which returns true for a blocked administrator. A publish
 * or an edit always ends in finishPostRequest, which closes the form or shows a toast and keeps
 * the form open. A delete reports nothing back. The post list is rewritten only by syncNews, so a
 * stored change shows once the gym's document comes back with it.
 */
#include "features/home/news/presentation/news_feed_controller.h"

#include <QPointer>

#include "core/async/load_token.h"
#include "core/async/start_task.h"
#include "core/common_controllers/admin_restriction_controller.h"
#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/web_launcher.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/interface_language/interface_language.h"
#include "features/home/news/domain/news_feed_repository.h"
#include "features/home/news/domain/news_feed_rules.h"
#include "features/home/news/domain/news_text_links.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcNewsFeedController, "tavrix.home.NewsFeedController")

NewsFeedController::NewsFeedController(Parts parts, std::unique_ptr<NewsFeedState> state,
                                       QObject *parent)
    : Controller(parent)
    , LoggerMixin(lcNewsFeedController())
    , m_repository(parts.repository)
    , m_state(std::move(state))
    , m_users(parts.users)
    , m_restrictions(parts.restrictions)
    , m_currentGym(parts.currentGym)
    , m_clock(parts.clock)
    , m_toasts(parts.toasts)
    , m_webLauncher(parts.webLauncher) {
    // A change of gym empties the feed until the new gym's document comes with its posts.
    connect(&m_currentGym, &CurrentGym::nameChanged, this, &NewsFeedController::syncNews);
    // Both a new gym name and a new document re-read the feed from the current document.
    connect(&m_currentGym, &CurrentGym::documentChanged, this, &NewsFeedController::syncNews);
    // A change of language does not re-read the posts; it only asks the model to write its dates
    // again.
    connect(&parts.language, &InterfaceLanguage::codeChanged, this,
            [this] { m_state->posts()->refreshDates(); });
    // The restriction follows the administrator: another gym, or another administrator.
    connect(&m_users, &UserController::adminChanged, this,
            &NewsFeedController::isAdminRestrictedOnNewsChanged);
    // The first sync fills the feed before any change signal arrives.
    syncNews();
}

NewsFeedController::~NewsFeedController() = default;

bool NewsFeedController::isAdminRestrictedOnNews() const {
    return m_restrictions.currentRestrictions().blockPostNews;
}

int NewsFeedController::maxPostCharacters() const {
    return ::maxPostCharacters;
}

QString NewsFeedController::currentGymName() const {
    return m_currentGym.name();
}

QString NewsFeedController::adminName() const {
    return m_users.admin().name.value_or(QString());
}

QString NewsFeedController::adminImageUrl() const {
    return m_users.admin().imagePath.value_or(QString());
}

void NewsFeedController::syncNews() {
    // The clock's time is the date given to posts that have none. Each unreadable element is
    // logged on its own, and the readable posts are set all the same.
    NewsFeedRead read = readNewsFeed(m_currentGym.gym().news, m_clock.now());
    for (const QString &skipped : read.skipped)
        showLogsError(u"Unreadable news post left out: "_s + skipped);
    m_state->setPosts(std::move(read.posts));
}

// Logs only when it refuses; an administrator who is not restricted passes without any log line.
bool NewsFeedController::refusesChange(const QString &what) const {
    if (!isAdminRestrictedOnNews())
        return false;
    showLogsError(u"News are blocked for this administrator: no "_s + what);
    return true;
}

void NewsFeedController::finishPostRequest(bool isStored, const QString &reason) {
    if (isStored) {
        Q_EMIT postRequestFinished();
        return;
    }
    // A post shown as sent that the gym never got would lose its text without a word. The
    // reasons a person meets are told in the interface language; any other in the backend's
    // own words, which still say more than a general error.
    switch (postRefusalOf(reason)) {
    // The toast carries the character limit as its argument.
    case PostRefusal::TooLong:
        m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::PostTooLongMessage,
                      ::maxPostCharacters);
        break;
    case PostRefusal::NoRoomInGym:
        m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::GymHasNoRoomMessage);
        break;
    case PostRefusal::Other:
        // A refusal of the backend's own kind with no message falls back to the general error
        // text.
        if (reason.isEmpty())
            m_toasts.show(SnackbarType::Error, ToastText::ErrorText, ToastText::SomethingWentWrong);
        else
            m_toasts.show(SnackbarType::Error, ToastText::ErrorText, reason);
        break;
    }
    // Emitted after the toast on every refusal, so the form stays open with its text.
    Q_EMIT postRequestFailed();
}

QCoro::Task<> NewsFeedController::addNewPostEvent(QString adminName, QString content,
                                                  QString imageUrl) {
    // The controller may be destroyed while the request is pending; the pointer is checked after
    // the await, so no toast or signal then comes from a destroyed object.
    QPointer<NewsFeedController> self(this);
    // A blocked administrator sends nothing, and the form closes.
    bool isStored = true;
    QString reason;
    if (!refusesChange(u"new post"_s)) {
        // The state's loading flag is tied to this scope through setIsLoading, for the request
        // only.
        LoadToken loading(m_state.get(), &NewsFeedState::setIsLoading);
        // The gym's name is read when the request is sent.
        const QString gymName = currentGymName();
        const Result<> stored =
            co_await m_repository.createNewPost(adminName, content, gymName, imageUrl);
        isStored = stored.hasValue();
        // The backend's message is kept only on failure, and it chooses the toast.
        reason = isStored ? QString() : stored.error().serviceMessage;
    }
    if (self != nullptr)
        finishPostRequest(isStored, reason);
}

QCoro::Task<> NewsFeedController::editPostEvent(QString newContent, QString postId) {
    QPointer<NewsFeedController> self(this);
    bool isStored = true;
    QString reason;
    if (!refusesChange(u"edit"_s)) {
        LoadToken loading(m_state.get(), &NewsFeedState::setIsLoading);
        const QString gymName = currentGymName();
        const Result<> stored = co_await m_repository.editPostFromGym(gymName, newContent, postId);
        isStored = stored.hasValue();
        reason = isStored ? QString() : stored.error().serviceMessage;
    }
    if (self != nullptr)
        finishPostRequest(isStored, reason);
}

// A failed delete is dropped here; the list changes only if the gym's document changes.
QCoro::Task<> NewsFeedController::removePostEvent(QString postId) {
    if (refusesChange(u"deletion"_s))
        co_return;
    LoadToken loading(m_state.get(), &NewsFeedState::setIsLoading);
    const QString gymName = currentGymName();
    (void)co_await m_repository.removePostFromGym(gymName, postId);
}

// The administrator's name and picture are read when the publish starts, and the coroutine takes
// them by value, so its frame holds its own copies.
void NewsFeedController::onAddNewPostEvent(const QString &content) {
    startTask(addNewPostEvent(adminName(), content, adminImageUrl()), lcNewsFeedController(),
              u"addNewPostEvent"_s);
}

void NewsFeedController::onEditPostEvent(const QString &newContent, const QString &postId) {
    startTask(editPostEvent(newContent, postId), lcNewsFeedController(), u"editPostEvent"_s);
}

void NewsFeedController::onRemovePostEvent(const QString &postId) {
    startTask(removePostEvent(postId), lcNewsFeedController(), u"removePostEvent"_s);
}

// The address comes from the view, so it is checked again. The launch runs in a captureless
// coroutine lambda that takes the launcher and a copy of the address as parameters, so both live
// in its frame after the call returns. The launch's result is dropped.
void NewsFeedController::onOpenLinkEvent(const QString &address) {
    if (!NewsTextLinks::isOpenable(address)) {
        showLogsError(u"A post's link that may not be opened was refused"_s);
        return;
    }
    // The launcher outlives every controller.
    startTask(
        [](WebLauncher &launcher, QString address) -> QCoro::Task<> {
            (void)co_await launcher.launchWebPageWithUrl(std::move(address));
        }(m_webLauncher, address),
        lcNewsFeedController(), u"openLink"_s);
}
