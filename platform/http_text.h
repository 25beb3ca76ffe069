// The text of a response header: one of the program's own constants, kept as a view of it, or a
// string of its own for text made at run time. The bridge's answers carry only constants, so
// building one copies no header text. Either way the text ends with a NUL, as the platforms'
// header calls want.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace tallyhop::platform {

class HttpText {
public:
    // A string literal, viewed and never copied. (Only literals come here: the shell makes no
    // header text in character arrays of its own.)
    template <std::size_t size>
    HttpText(const char (&literal)[size])  // NOLINT(google-explicit-constructor)
        : m_view(literal, size - 1) {}
    HttpText(std::string text)  // NOLINT(google-explicit-constructor)
        : m_owned(std::move(text)), m_view(m_owned), m_owns(true) {}
    // A view of a whole string literal, such as the protocol's named constants.
    static HttpText constant(std::string_view literal) { return HttpText(literal); }

    HttpText(const HttpText& other) { *this = other; }
    HttpText(HttpText&& other) noexcept { *this = std::move(other); }
    HttpText& operator=(const HttpText& other) {
        if (this != &other) {
            m_owned = other.m_owned;
            m_owns = other.m_owns;
            m_view = m_owns ? std::string_view(m_owned) : other.m_view;
        }
        return *this;
    }
    HttpText& operator=(HttpText&& other) noexcept {
        if (this != &other) {
            m_owned = std::move(other.m_owned);
            m_owns = other.m_owns;
            m_view = m_owns ? std::string_view(m_owned) : other.m_view;
        }
        return *this;
    }
    ~HttpText() = default;

    std::string_view view() const { return m_view; }
    const char* c_str() const { return m_view.data(); }
    operator std::string_view() const { return m_view; }  // NOLINT(google-explicit-constructor)
    friend bool operator==(const HttpText& a, std::string_view b) { return a.m_view == b; }

private:
    explicit HttpText(std::string_view literal) : m_view(literal) {}

    std::string m_owned;
    std::string_view m_view;
    bool m_owns = false;
};

}  // namespace tallyhop::platform
