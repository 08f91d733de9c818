#include "core/dependency_injection/controller_registry.h"

#include <algorithm>
#include <exception>

#include <QJSEngine>
#include <QTimer>

#include "core/dependency_injection/registries.h"
#include "core/logger/logger_mixin.h"

namespace {

TAVRIX_LOGGING_CATEGORY(lcControllerRegistry, "tavrix.core.ControllerRegistry")

// A lifecycle step runs from the event loop, where nothing may be thrown.
void runStep(Controller *controller, void (Controller::*step)(), const char *stepName) {
    try {
        (controller->*step)();
    } catch (const std::exception &error) {
        qCCritical(lcControllerRegistry).noquote()
            << stepName << "of" << controller->metaObject()->className()
            << "failed:" << error.what();
    } catch (...) {
        qCCritical(lcControllerRegistry).noquote()
            << stepName << "of" << controller->metaObject()->className() << "failed";
    }
}

} // namespace

ControllerRegistry::ControllerRegistry(QObject *parent)
    : QObject(parent) {
}

ControllerRegistry::~ControllerRegistry() {
    reset();
}

void ControllerRegistry::adopt(std::type_index type, const char *className,
                               std::unique_ptr<Controller> controller, Lifetime lifetime) {
    if (controller == nullptr)
        qFatal("ControllerRegistry: put of %s without a controller", className);
    auto it = m_entries.find(type);
    if (it != m_entries.end() && it->second.controller != nullptr) {
        qCWarning(lcControllerRegistry) << "replacing the controller" << className;
        it->second.lifetime = Lifetime::Removable;
        remove(type);
        it = m_entries.find(type);
    }
    if (it == m_entries.end()) {
        it = m_entries.emplace(type, Entry{}).first;
        it->second.className = QString::fromLatin1(className);
        m_typesByName.insert(it->second.className, type);
    }
    Controller *raw = controller.get();
    it->second.controller = std::move(controller);
    it->second.lifetime = lifetime;
    start(raw);
}

void ControllerRegistry::registerBuilder(std::type_index type, const char *className,
                                         std::function<std::unique_ptr<Controller>()> builder) {
    auto it = m_entries.find(type);
    if (it == m_entries.end()) {
        it = m_entries.emplace(type, Entry{}).first;
        it->second.className = QString::fromLatin1(className);
        m_typesByName.insert(it->second.className, type);
    }
    it->second.builder = std::move(builder);
}

Controller *ControllerRegistry::controllerOf(std::type_index type) {
    auto it = m_entries.find(type);
    if (it == m_entries.end())
        qFatal("ControllerRegistry: %s is not registered", type.name());
    if (it->second.controller != nullptr)
        return it->second.controller.get();
    if (it->second.isBuilding)
        qFatal("ControllerRegistry: %s needs itself while it is being built", type.name());
    it->second.isBuilding = true;
    // Copied: the builder may look up (and so register) other controllers while it runs.
    const auto builder = it->second.builder;
    std::unique_ptr<Controller> built;
    try {
        built = builder();
    } catch (...) {
        // A builder that throws leaves the type lookup-able again, not marked as in the making.
        if (const auto again = m_entries.find(type); again != m_entries.end())
            again->second.isBuilding = false;
        throw;
    }
    it = m_entries.find(type);
    if (it == m_entries.end() || built == nullptr)
        qFatal("ControllerRegistry: building %s failed", type.name());
    it->second.isBuilding = false;
    Controller *raw = built.get();
    it->second.controller = std::move(built);
    start(raw);
    return raw;
}

Controller *ControllerRegistry::aliveControllerOf(std::type_index type) const {
    const auto it = m_entries.find(type);
    return it == m_entries.end() ? nullptr : it->second.controller.get();
}

bool ControllerRegistry::isRegistered(std::type_index type) const {
    const auto it = m_entries.find(type);
    return it != m_entries.end() && (it->second.controller != nullptr || it->second.builder);
}

bool ControllerRegistry::remove(std::type_index type) {
    auto it = m_entries.find(type);
    if (it == m_entries.end() || it->second.controller == nullptr)
        return false;
    if (it->second.lifetime == Lifetime::Permanent) {
        qCDebug(lcControllerRegistry) << "kept the permanent controller" << it->second.className;
        return false;
    }
    std::unique_ptr<Controller> controller = std::move(it->second.controller);
    const QString className = it->second.className;
    if (!it->second.builder) {
        m_typesByName.remove(className);
        m_entries.erase(it);
    }
    runStep(controller.get(), &Controller::onClose, "onClose");
    std::erase(m_pendingReady, QPointer<Controller>(controller.get()));
    std::erase(m_creationOrder, QPointer<Controller>(controller.get()));
    Q_EMIT controllerRemoved(className);
    // Deleted on a later turn of the event loop, after what the listeners of the removal queued
    // (the views' typed access moves the views still shown to a new controller first). Not by
    // deleteLater: QTest's waits and nested loops send deferred deletes ahead of queued calls.
    // A child of the registry meanwhile, so that a registry that goes first still deletes it.
    QPointer<Controller> removed(controller.release());
    removed->setParent(this);
    QMetaObject::invokeMethod(
        this, [removed] { delete removed.data(); }, Qt::QueuedConnection);
    return true;
}

int ControllerRegistry::removeAllLazy() {
    // Newest first, as at the end of the run: a controller goes before those it looked up.
    std::vector<std::type_index> types;
    for (auto it = m_creationOrder.rbegin(); it != m_creationOrder.rend(); ++it) {
        if (it->isNull())
            continue;
        for (const auto &[type, entry] : m_entries) {
            if (entry.controller.get() == it->data() && entry.builder &&
                entry.lifetime == Lifetime::Removable)
                types.push_back(type);
        }
    }
    int removed = 0;
    for (const std::type_index &type : types)
        removed += remove(type) ? 1 : 0;
    return removed;
}

Controller *ControllerRegistry::findIfCreated(const QString &className) const {
    const auto it = m_typesByName.constFind(className);
    return it == m_typesByName.constEnd() ? nullptr : aliveControllerOf(*it);
}

int ControllerRegistry::createdCount() const {
    return int(std::count_if(m_entries.begin(), m_entries.end(),
                             [](const auto &item) { return item.second.controller != nullptr; }));
}

void ControllerRegistry::setFrameWindow(QQuickWindow *window) {
    m_frameWindow = window;
    if (m_isReadyScheduled) {
        // Re-pace what is already waiting by the new window.
        QObject::disconnect(m_frameConnection);
        m_isReadyScheduled = false;
        scheduleReadySteps();
    }
}

void ControllerRegistry::start(Controller *controller) {
    // A controller handed to QML through an invokable without a parent would otherwise become
    // the JavaScript engine's to collect.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    m_creationOrder.emplace_back(controller);
    runStep(controller, &Controller::onInit, "onInit");
    m_pendingReady.emplace_back(controller);
    scheduleReadySteps();
    Q_EMIT controllerCreated(QString::fromLatin1(controller->metaObject()->className()));
}

void ControllerRegistry::scheduleReadySteps() {
    if (m_isReadyScheduled)
        return;
    m_isReadyScheduled = true;
    if (m_frameWindow != nullptr) {
        // afterRendering comes from the render thread in a threaded render loop; queued, the
        // steps run on the UI thread once the frame is out.
        m_frameConnection = connect(
            m_frameWindow, &QQuickWindow::afterRendering, this, &ControllerRegistry::runReadySteps,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        m_frameWindow->update();
    } else {
        m_frameConnection = {};
        QTimer::singleShot(0, this, &ControllerRegistry::runReadySteps);
    }
}

void ControllerRegistry::runReadySteps() {
    if (!m_isReadyScheduled)
        return;
    m_isReadyScheduled = false;
    QObject::disconnect(m_frameConnection);
    const std::vector<QPointer<Controller>> pending = std::exchange(m_pendingReady, {});
    for (const auto &controller : pending) {
        if (controller != nullptr)
            runStep(controller, &Controller::onReady, "onReady");
    }
}

void ControllerRegistry::reset() {
    QObject::disconnect(m_frameConnection);
    m_isReadyScheduled = false;
    m_pendingReady.clear();
    // Newest first: a controller may still use a peer that was created before it.
    const std::vector<QPointer<Controller>> order = std::exchange(m_creationOrder, {});
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Controller *controller = *it;
        if (controller == nullptr)
            continue;
        for (auto &[type, entry] : m_entries) {
            if (entry.controller.get() != controller)
                continue;
            std::unique_ptr<Controller> owned = std::move(entry.controller);
            runStep(owned.get(), &Controller::onClose, "onClose");
            break;
        }
    }
    m_entries.clear();
    m_typesByName.clear();
    // Removed controllers still waiting for their turn of the event loop go now as well.
    const QList<Controller *> removed = findChildren<Controller *>(Qt::FindDirectChildrenOnly);
    for (Controller *controller : removed)
        delete controller;
}

ControllerRegistry &controllerRegistry() {
    static ControllerRegistry registry;
    registries_detail::resetWhenTheApplicationEnds();
    return registry;
}
