#include "platform/gtk/gettext_translation.h"

#include <libintl.h>

#include <clocale>

#ifndef TALLYHOP_LOCALE_DIR
#error "TALLYHOP_LOCALE_DIR names the folder of the shell's catalogues"
#endif

namespace tallyhop::platform::gtk {
namespace {

constexpr const char* text_domain = "tallyhop";

}  // namespace

void GettextTranslation::bind_catalogue() {
    // GTK sets the whole locale when it starts, later than the first texts are made; the
    // messages' part is all gettext needs. The catalogues are UTF-8, as GTK's strings must be.
    std::setlocale(LC_MESSAGES, "");
    bindtextdomain(text_domain, TALLYHOP_LOCALE_DIR);
    bind_textdomain_codeset(text_domain, "UTF-8");
}

std::string GettextTranslation::translate(std::string_view english) const {
    if (english.empty()) {
        return {};  // the empty text would give the catalogue's header
    }
    const std::string key(english);
    return dgettext(text_domain, key.c_str());
}

std::string GettextTranslation::translate_plural(std::string_view singular, std::string_view plural,
                                                 std::uint64_t count) const {
    const std::string one(singular);
    const std::string many(plural);
    return dngettext(text_domain, one.c_str(), many.c_str(), static_cast<unsigned long>(count));
}

// The header's "Language: de" line; a catalogue that is not there gives the header of none.
std::string GettextTranslation::language_tag() const {
    const std::string header = dgettext(text_domain, "");
    const std::string field = "Language: ";
    const std::size_t at = header.find(field);
    if (at == std::string::npos) {
        return "en";
    }
    std::string tag = header.substr(at + field.size(), header.find('\n', at) - at - field.size());
    for (char& c : tag) {
        if (c == '_') {
            c = '-';
        }
    }
    return tag.empty() ? "en" : tag;
}

const GettextTranslation& translation() {
    static const GettextTranslation instance;
    return instance;
}

}  // namespace tallyhop::platform::gtk
