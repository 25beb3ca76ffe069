// A value or an error: the return type of every core operation that can fail.
//
// TRY(expression) passes an error up: it evaluates a Result, returns its error from the
// enclosing function (whose Result may hold another type), and otherwise yields the value:
//
//     Result<Size> parse_size(std::string_view text) {
//         auto width = TRY(parse_number(text));
//         TRY(check_positive(width));  // a Result<void>
//         return Size{width, width};
//     }
//
// It is a statement expression (GCC and Clang), so it can stand inside a larger expression.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace tallyhop {

// Holds the outcome of an operation that either gives a value or fails with a message. The
// constructors convert implicitly, so a function can return its value or an Error directly, and
// the caller tests the result before it reads either side.
struct Error {
    std::string message;
};

inline Error make_error(std::string message) {
    return Error{std::move(message)};
}

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    Result(Error error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool has_value() const { return m_state.index() == 0; }
    explicit operator bool() const { return has_value(); }

    T& value() & {
        assert(has_value());
        return std::get<0>(m_state);
    }
    const T& value() const& {
        assert(has_value());
        return std::get<0>(m_state);
    }
    T&& value() && {
        assert(has_value());
        return std::get<0>(std::move(m_state));
    }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const Error& error() const {
        assert(!has_value());
        return std::get<1>(m_state);
    }
    Error release_error() {
        assert(!has_value());
        return std::get<1>(std::move(m_state));
    }

private:
    std::variant<T, Error> m_state;
};

template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)), m_failed(true) {}

    bool has_value() const { return !m_failed; }
    explicit operator bool() const { return has_value(); }
    void value() const { assert(has_value()); }
    const Error& error() const {
        assert(m_failed);
        return m_error;
    }
    Error release_error() {
        assert(m_failed);
        return std::move(m_error);
    }

private:
    Error m_error;
    bool m_failed = false;
};

}  // namespace tallyhop

// A macro because only a macro can return from the function it stands in.
// NOLINTNEXTLINE(cppcoreguidelines-macro-usage)
#define TRY(expression)                                  \
    ({                                                   \
        auto _tallyhop_try_result = (expression);        \
        if (!_tallyhop_try_result)                       \
            return _tallyhop_try_result.release_error(); \
        std::move(_tallyhop_try_result).value();         \
    })
