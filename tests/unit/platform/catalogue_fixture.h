// A catalogue in memory for the tests: a text it does not hold stays English, as with gettext.
#pragma once

#include <map>
#include <string>

#include "platform/translation.h"

namespace tallyhop::platform {

class Catalogue final : public Translation {
public:
    explicit Catalogue(std::map<std::string, std::string> texts) : m_texts(std::move(texts)) {}
    std::string translate(std::string_view english) const override {
        const auto found = m_texts.find(std::string(english));
        return found != m_texts.end() ? found->second : std::string(english);
    }
    // English's two forms: the translation of the singular for one, of the plural otherwise.
    std::string translate_plural(std::string_view singular, std::string_view plural,
                                 std::uint64_t count) const override {
        return translate(count == 1 ? singular : plural);
    }

private:
    std::map<std::string, std::string> m_texts;
};

}  // namespace tallyhop::platform
