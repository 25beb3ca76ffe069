// The shell's catalogue through GNU gettext (in the C library on Linux): the language follows the
// user's locale as GTK's own does (LANGUAGE, LC_ALL, LC_MESSAGES, LANG), and a language without
// a catalogue is English.
#pragma once

#include <string>

#include "platform/translation.h"

namespace tallyhop::platform::gtk {

class GettextTranslation final : public Translation {
public:
    // Binds the shell's text domain to its catalogue folder (the installed one, or the build
    // tree's in the test build) and reads the user's language from the locale. Call once, before
    // anything is translated.
    static void bind_catalogue();

    std::string translate(std::string_view english) const override;
    std::string translate_plural(std::string_view singular, std::string_view plural,
                                 std::uint64_t count) const override;

    // The catalogue's language as an HTML language tag ("de", "pt-BR"); "en" without one.
    std::string language_tag() const;
};

// The one instance the backend translates through.
const GettextTranslation& translation();

}  // namespace tallyhop::platform::gtk
