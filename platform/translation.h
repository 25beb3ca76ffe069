// The words the shell shows of its own. The source holds them in English, and English is what
// the shell shows where the user's language has no catalogue; a backend that can look up the
// user's language (gettext on Linux) translates them where it shows them. The portable pieces
// that compose a text from parts take the translation, so each text is composed in one place.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace tallyhop::platform {

class Translation {
public:
    virtual ~Translation() = default;
    // `english` in the user's language, or `english` itself.
    virtual std::string translate(std::string_view english) const = 0;
    // The form for `count` of a text with plural forms, in the user's language.
    virtual std::string translate_plural(std::string_view singular, std::string_view plural,
                                         std::uint64_t count) const = 0;
};

// English, as the source has it: the macOS build and any text shown before a catalogue is known.
const Translation& untranslated();

// Marks a text in a table for the catalogues; the table's user translates it where it shows it.
constexpr std::string_view translatable(std::string_view english) {
    return english;
}

// The text with each "{name}" replaced by its value, in one pass (a value is never searched for
// names). A name without a value is kept as it is, so a catalogue's slip shows, and harms
// nothing.
std::string fill_placeholders(
    std::string_view text,
    std::initializer_list<std::pair<std::string_view, std::string_view>> values);

}  // namespace tallyhop::platform
