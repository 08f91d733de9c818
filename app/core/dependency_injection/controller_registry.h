#pragma once

#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QString>

#include "core/dependency_injection/controller.h"

/// The controller registry: controllers keyed by type, with their lifecycle.
///
/// - `put` takes a built controller, runs its `onInit` at once and its `onReady` after the next
///   frame; it stays until it is removed (never, when put as permanent).
/// - `lazyPut` keeps a builder: the controller is built and initialised at its first lookup, and
///   after a removal the next lookup builds a new one (with fresh parts from its builder).
/// - `remove` runs `onClose` and deletes the controller later, so the removal may come from one
///   of its own event operations or from a view still bound to it.
///
/// Looking up a type that is neither put nor lazily registered is a programming error and stops
/// the process with the type's name. Everything runs on the UI thread.
class ControllerRegistry : public QObject {
    Q_OBJECT

public:
    enum class Lifetime { Removable, Permanent };

    explicit ControllerRegistry(QObject *parent = nullptr);
    ~ControllerRegistry() override;

    /// Puts `controller` in the registry under `T` and runs its `onInit`. Putting a type that
    /// already has a controller removes the old one first.
    template <typename T>
    T &put(std::unique_ptr<T> controller, Lifetime lifetime = Lifetime::Removable) {
        static_assert(std::is_base_of_v<Controller, T>);
        T *raw = controller.get();
        adopt(typeid(T), T::staticMetaObject.className(), std::move(controller), lifetime);
        return *raw;
    }

    /// Registers a builder for `T`; the controller is built at its first lookup and re-built at
    /// the first lookup after each removal.
    template <typename T>
    void lazyPut(std::function<std::unique_ptr<T>()> builder) {
        static_assert(std::is_base_of_v<Controller, T>);
        registerBuilder(
            typeid(T), T::staticMetaObject.className(),
            [builder = std::move(builder)]() -> std::unique_ptr<Controller> { return builder(); });
    }

    /// The controller of type `T`, built now when it is lazily registered and not alive.
    template <typename T>
    [[nodiscard]] T &find() {
        return *static_cast<T *>(controllerOf(typeid(T)));
    }

    /// The controller of type `T` when it is alive, else null. Builds nothing.
    template <typename T>
    [[nodiscard]] T *findIfCreated() const {
        return static_cast<T *>(aliveControllerOf(typeid(T)));
    }

    /// Whether `T` can be looked up: put and alive, or lazily registered.
    template <typename T>
    [[nodiscard]] bool isRegistered() const {
        return isRegistered(typeid(T));
    }

    template <typename T>
    [[nodiscard]] bool isCreated() const {
        return aliveControllerOf(typeid(T)) != nullptr;
    }

    /// Removes the controller of type `T`: runs its `onClose` and deletes it later. A lazily
    /// registered builder stays. Returns false when there was no controller or it is permanent.
    template <typename T>
    bool remove() {
        return remove(typeid(T));
    }

    /// Removes every alive controller that was registered lazily (the features' controllers),
    /// newest first; the builders stay. Controllers put at start-up are kept. Gives how many
    /// were removed.
    int removeAllLazy();

    /// The alive controller whose class is named `className`, else null. Builds nothing.
    [[nodiscard]] Controller *findIfCreated(const QString &className) const;

    /// How many controllers are alive.
    [[nodiscard]] int createdCount() const;

    /// The window whose frames pace the `onReady` steps; without one they run on the next turn
    /// of the event loop.
    void setFrameWindow(QQuickWindow *window);

    /// Closes and deletes every controller, permanent ones included, newest first, and forgets
    /// every builder. For the end of the run and for tests.
    void reset();

Q_SIGNALS:
    /// A controller was built or put; `className` is its class name.
    void controllerCreated(const QString &className);
    /// A controller was removed (closed, and deleted later than this); a lookup now builds a
    /// new one, when the type has a builder.
    void controllerRemoved(const QString &className);

private:
    struct Entry {
        QString className;
        std::unique_ptr<Controller> controller;
        std::function<std::unique_ptr<Controller>()> builder;
        Lifetime lifetime = Lifetime::Removable;
        bool isBuilding = false;
    };

    void adopt(std::type_index type, const char *className, std::unique_ptr<Controller> controller,
               Lifetime lifetime);
    void registerBuilder(std::type_index type, const char *className,
                         std::function<std::unique_ptr<Controller>()> builder);
    Controller *controllerOf(std::type_index type);
    [[nodiscard]] Controller *aliveControllerOf(std::type_index type) const;
    [[nodiscard]] bool isRegistered(std::type_index type) const;
    bool remove(std::type_index type);
    void start(Controller *controller);
    void scheduleReadySteps();
    void runReadySteps();
    void close(std::unique_ptr<Controller> controller);

    std::unordered_map<std::type_index, Entry> m_entries;
    QHash<QString, std::type_index> m_typesByName;
    std::vector<QPointer<Controller>> m_pendingReady;
    std::vector<QPointer<Controller>> m_creationOrder;
    QPointer<QQuickWindow> m_frameWindow;
    QMetaObject::Connection m_frameConnection;
    bool m_isReadyScheduled = false;
};

/// The application's controller registry.
ControllerRegistry &controllerRegistry();
