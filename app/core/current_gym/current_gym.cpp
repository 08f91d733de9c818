/*
 * Keeps the current gym's name in step with the user controller and follows that gym's live
 * document. Each administrator change goes through syncName, which acts only on a new name. follow
 * drops the old watch, clears the document and loaded flag, then starts a watch whose snapshots
 * fill the document and emit documentChanged. gymLoaded waits on those signals until the flag is
 * set or time runs out.
 */
#include "core/current_gym/current_gym.h"

#include <QCoro/QCoroSignal>
#include <QPointer>

#include "core/common_controllers/user_controller.h"
#include "core/common_datasources/gym_document_datasource.h"
#include "tavrix/platform/subscription.h"

using namespace Qt::StringLiterals;

TAVRIX_LOGGING_CATEGORY(lcCurrentGym, "tavrix.core.CurrentGym")

CurrentGym::CurrentGym(UserController &users, GymDocumentDatasource &documents, QObject *parent)
    : QObject(parent)
    , LoggerMixin(lcCurrentGym())
    , m_users(users)
    , m_documents(documents) {
    connect(&m_users, &UserController::adminChanged, this, &CurrentGym::syncName);
    // Picks up the gym already set at construction; follow itself emits no signal.
    follow(m_users.currentGym());
}

CurrentGym::~CurrentGym() = default;

void CurrentGym::syncName() {
    // The administrator is announced on every assignment, also with the same gym.
    const QString name = m_users.currentGym();
    if (name == m_name)
        return;
    follow(name);
    // follow has already run, so listeners see the new name with an emptied, not yet loaded
    // document.
    Q_EMIT nameChanged();
}

void CurrentGym::follow(QString name) {
    // The old gym's stream ends first: none of its snapshots comes after this point.
    m_subscription.reset();
    m_name = std::move(name);
    m_gym = GymFullModel{};
    m_isGymLoaded = false;
    if (m_name.isEmpty())
        return;
    showLogsInfo(u"Following the gym document of "_s + m_name);
    // The handle is this object's: no snapshot comes once it is gone.
    m_subscription = m_documents.watchGym(m_name, [this](GymFullModel gym) {
        m_gym = std::move(gym);
        m_isGymLoaded = true;
        Q_EMIT documentChanged();
    });
}

QCoro::Task<bool> CurrentGym::gymLoaded(std::chrono::milliseconds bound) {
    QPointer<CurrentGym> self(this);
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // QPointer becomes null if this object is destroyed while suspended, which ends the loop
    // without touching it.
    while (self != nullptr && !self->m_isGymLoaded) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left <= std::chrono::milliseconds::zero())
            co_return false;
        // Each wait gets only the time still left, so several snapshots never stretch the whole
        // wait past bound; an empty result means the wait timed out.
        const auto announced = co_await qCoro(self.get(), &CurrentGym::documentChanged, left);
        if (!announced)
            co_return false;
    }
    co_return self != nullptr;
}
