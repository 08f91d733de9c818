#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include <QObject>

/// The service registry: single instances, lazy single instances and factories, keyed by type.
///
/// A single instance is owned by the registry from its registration (or, for a lazy one, from its
/// first lookup) until it is unregistered or the registry is reset; built instances are destroyed
/// in the reverse order of their building, so a repository goes before the data source it holds.
/// A factory hands each caller a new object that the caller owns.
///
/// Looking up a type that was never registered is a programming error: the registration covers
/// every type the application looks up, so the process stops with the type's name. Everything
/// runs on the UI thread.
class ServiceRegistry {
public:
    ServiceRegistry() = default;
    ~ServiceRegistry();
    ServiceRegistry(const ServiceRegistry &) = delete;
    ServiceRegistry &operator=(const ServiceRegistry &) = delete;

    /// Registers `instance` as the single instance of `T`. Registering a type again replaces the
    /// earlier entry (with a warning); use `unregister` first where a replacement is intended.
    template <typename T>
    void registerSingleton(std::unique_ptr<T> instance) {
        Entry entry = makeEntry<T>(Kind::Singleton);
        entry.instance = instance.release();
        entry.builtOrder = ++m_buildCounter;
        insert(typeid(T), std::move(entry));
    }

    /// Registers a builder that makes the single instance of `T` at its first lookup.
    template <typename T>
    void registerLazySingleton(std::function<std::unique_ptr<T>()> builder) {
        Entry entry = makeEntry<T>(Kind::LazySingleton);
        entry.build = [builder = std::move(builder)]() -> void * { return builder().release(); };
        insert(typeid(T), std::move(entry));
    }

    /// Registers a builder that makes a new `T` at every `create<T>()`.
    template <typename T>
    void registerFactory(std::function<std::unique_ptr<T>()> builder) {
        Entry entry = makeEntry<T>(Kind::Factory);
        entry.build = [builder = std::move(builder)]() -> void * { return builder().release(); };
        insert(typeid(T), std::move(entry));
    }

    /// The single instance of `T`, built now when it is a lazy one looked up for the first time.
    template <typename T>
    [[nodiscard]] T &get() {
        return *static_cast<T *>(instanceOf(typeid(T)));
    }

    /// A new `T` from its factory; the caller owns it.
    template <typename T>
    [[nodiscard]] std::unique_ptr<T> create() {
        return std::unique_ptr<T>(static_cast<T *>(newFromFactory(typeid(T))));
    }

    /// The single instance of `T` when one is registered and already built, else null. Builds
    /// nothing.
    template <typename T>
    [[nodiscard]] T *findBuilt() const {
        return static_cast<T *>(builtInstanceOf(typeid(T)));
    }

    template <typename T>
    [[nodiscard]] bool isRegistered() const {
        return m_entries.contains(typeid(T));
    }

    /// Removes the entry of `T` and destroys its single instance, if built. A QObject is deleted
    /// later, so that one of its own operations (or a view bound to it) may trigger the removal.
    template <typename T>
    void unregister() {
        remove(typeid(T), true);
    }

    /// Destroys every built instance, newest first, and forgets every entry.
    void reset();

private:
    enum class Kind { Singleton, LazySingleton, Factory };

    struct Entry {
        Kind kind = Kind::Singleton;
        const char *typeName = "";
        void *instance = nullptr;
        std::function<void *()> build;
        void (*destroy)(void *, bool deferred) = nullptr;
        std::uint64_t builtOrder = 0;
        bool isBuilding = false;
    };

    template <typename T>
    static Entry makeEntry(Kind kind) {
        Entry entry;
        entry.kind = kind;
        entry.typeName = typeid(T).name();
        entry.destroy = [](void *object, bool deferred) {
            auto *typed = static_cast<T *>(object);
            if constexpr (std::is_base_of_v<QObject, T>) {
                if (deferred) {
                    static_cast<QObject *>(typed)->deleteLater();
                    return;
                }
            }
            delete typed;
        };
        return entry;
    }

    void insert(std::type_index type, Entry entry);
    void *instanceOf(std::type_index type);
    void *newFromFactory(std::type_index type);
    [[nodiscard]] void *builtInstanceOf(std::type_index type) const;
    void remove(std::type_index type, bool deferred);

    // Node-based: a builder may register or look up other types while its own entry is in use.
    std::unordered_map<std::type_index, Entry> m_entries;
    std::uint64_t m_buildCounter = 0;
};

/// The application's service registry.
ServiceRegistry &injector();
