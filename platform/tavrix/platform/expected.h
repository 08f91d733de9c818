#pragma once

#include <cassert>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace tavrix {

/// Either a value or an error. Expected failures travel as values; nothing is thrown across the
/// boundaries between the application, the plug-ins and Qt's event loop.
template <typename T, typename E>
class Expected {
public:
    Expected(T value)
        : m_data(std::in_place_index<0>, std::move(value)) {}
    Expected(E error)
        : m_data(std::in_place_index<1>, std::move(error)) {}

    [[nodiscard]] bool hasValue() const { return m_data.index() == 0; }
    [[nodiscard]] explicit operator bool() const { return hasValue(); }

    [[nodiscard]] const T &value() const & {
        assert(hasValue());
        return std::get<0>(m_data);
    }
    [[nodiscard]] T &value() & {
        assert(hasValue());
        return std::get<0>(m_data);
    }
    [[nodiscard]] T &&value() && {
        assert(hasValue());
        return std::get<0>(std::move(m_data));
    }
    [[nodiscard]] const T &operator*() const & { return value(); }
    [[nodiscard]] const T *operator->() const { return &value(); }

    [[nodiscard]] const E &error() const {
        assert(!hasValue());
        return std::get<1>(m_data);
    }

    [[nodiscard]] T valueOr(T fallback) const { return hasValue() ? value() : std::move(fallback); }

private:
    std::variant<T, E> m_data;
};

/// The value-less form: success, or an error.
template <typename E>
class Expected<void, E> {
public:
    Expected() = default;
    Expected(E error)
        : m_error(std::move(error)) {}

    [[nodiscard]] bool hasValue() const { return !m_error.has_value(); }
    [[nodiscard]] explicit operator bool() const { return hasValue(); }
    [[nodiscard]] const E &error() const {
        assert(!hasValue());
        return *m_error;
    }

private:
    std::optional<E> m_error;
};

} // namespace tavrix
