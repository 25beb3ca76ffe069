/*
 * Builds the HTML shown in place of a page that cannot be displayed. The kind of failure and the
 * site's name select translated sentences, the default window icon is turned into a data URL so
 * the page needs no separate image file, and both are put into an embedded template. Text values
 * are escaped before they go in, while the embedded script goes in unchanged because escaping
 * could alter its code. The window icon therefore has to be installed before rendering if the page
 * is to show one.
 */
#include "platform/gtk/error_page.h"

#include <gtk/gtk.h>

#include <embedded/platform_gtk_scripts.h>
#include <initializer_list>
#include <utility>

#include "platform/gtk/gettext_translation.h"
#include "platform/markup_escape.h"

namespace tallyhop::platform::gtk {
namespace {

// The wording of one page, already translated but not yet escaped. An empty `action` means the
// page has no button.
struct ErrorPageText {
    std::string heading;
    std::string message;
    std::string action;
};

// Whole sentences for the catalogues, with and without the site's name: a translator cannot fit
// a phrase like "its site" into a sentence made for a name.
ErrorPageText text_of(ErrorPageKind kind, std::string_view host) {
    const Translation& tr = translation();
    // An empty host selects the sentence without a name. The placeholder value is passed either
    // way and goes unused when the sentence has no {site}.
    const bool named = !host.empty();
    // There is no default label, so a compiler that checks enum switches can point out a newly
    // added kind that has no text.
    switch (kind) {
        // With the host "example.org" the message begins "The page of example.org stopped
        // unexpectedly"; with an empty host it begins "The page stopped unexpectedly".
        case ErrorPageKind::crashed:
            return {tr.translate("This page stopped working"),
                    fill_placeholders(
                        named ? tr.translate("The page of {site} stopped unexpectedly, twice in a "
                                             "short time. Reload it when you are ready.")
                              : tr.translate("The page stopped unexpectedly, twice in a short "
                                             "time. Reload it when you are ready."),
                        {{"site", host}}),
                    tr.translate("Reload")};
        case ErrorPageKind::unresponsive:
            return {tr.translate("This page stopped responding"),
                    fill_placeholders(
                        named ? tr.translate("The page of {site} stopped responding, so Tallyhop "
                                             "stopped it. Reload it when you are ready.")
                              : tr.translate("The page stopped responding, so Tallyhop stopped "
                                             "it. Reload it when you are ready."),
                        {{"site", host}}),
                    tr.translate("Reload")};
        case ErrorPageKind::sandbox_unavailable:
            // No button: the sandbox is chosen once per start, so only a new start can help.
            return {fill_placeholders(named ? tr.translate("Tallyhop cannot open {site} safely")
                                            : tr.translate("Tallyhop cannot open its site safely"),
                                      {{"site", host}}),
                    fill_placeholders(
                        named ? tr.translate(
                                    "Tallyhop shows the pages of {site} only inside a sandbox "
                                    "that keeps them away from your files, and the sandbox cannot "
                                    "start on this computer. Install the bubblewrap package or "
                                    "allow user namespaces, then start Tallyhop again. To run "
                                    "without the sandbox, at your own risk, start Tallyhop with "
                                    "{setting}.")
                              : tr.translate(
                                    "Tallyhop shows the site's pages only inside a sandbox that "
                                    "keeps them away from your files, and the sandbox cannot "
                                    "start on this computer. Install the bubblewrap package or "
                                    "allow user namespaces, then start Tallyhop again. To run "
                                    "without the sandbox, at your own risk, start Tallyhop with "
                                    "{setting}."),
                        {{"site", host}, {"setting", "TALLYHOP_DISABLE_SANDBOX=1"}}),
                    ""};
        case ErrorPageKind::unreachable:
            // Leaves the switch for the return below, which also gives the function a result on
            // every path.
            break;
    }
    return {fill_placeholders(named ? tr.translate("Tallyhop can't reach {site}")
                                    : tr.translate("Tallyhop can't reach its site"),
                              {{"site", host}}),
            tr.translate("Check that this computer is connected to the internet. Tallyhop tries "
                         "again by itself, and as soon as the network comes back."),
            tr.translate("Retry")};
}

// The largest default window icon, as a PNG data URL; empty when there is none.
std::string icon_data_url() {
    // GTK hands over the list but not the pixbufs in it, so only the list is freed at the end,
    // after `best` was last used.
    GList* icons = gtk_window_get_default_icon_list();
    GdkPixbuf* best = nullptr;
    for (GList* item = icons; item != nullptr; item = item->next) {
        auto* pixbuf = static_cast<GdkPixbuf*>(item->data);
        // The comparison is strict, so of several icons with the same width the first one wins.
        // Widths of 16, 128 and 48 select the 128-pixel icon.
        if (best == nullptr || gdk_pixbuf_get_width(pixbuf) > gdk_pixbuf_get_width(best)) {
            best = pixbuf;
        }
    }
    std::string url;
    gchar* png = nullptr;
    gsize size = 0;
    // No error is collected: an icon that cannot be encoded just leaves the URL empty, and the
    // page is still rendered.
    if (best != nullptr && gdk_pixbuf_save_to_buffer(best, &png, &size, "png", nullptr, nullptr)) {
        // The PNG is binary and may hold zero bytes, so its length is passed along; the base64
        // text is zero-terminated and can be appended as a string.
        g_autofree gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(png), size);
        url = std::string("data:image/png;base64,") + encoded;
        g_free(png);
    }
    g_list_free(icons);
    return url;
}

// One pass over the template: text that was substituted is never searched again.
std::string fill_template(std::string_view page,
                          std::initializer_list<std::pair<std::string_view, std::string>> values) {
    std::string filled;
    // A first estimate only: the string grows further when the values are longer than their
    // markers.
    filled.reserve(page.size());
    std::size_t at = 0;
    while (true) {
        const std::size_t open = page.find("{{", at);
        // Without an opening marker `close` becomes npos as well, so the one check below covers
        // both a finished template and a "{{" that is never closed.
        const std::size_t close = open == std::string_view::npos ? open : page.find("}}", open);
        if (close == std::string_view::npos) {
            // The rest is copied as it stands, including an unclosed "{{".
            filled.append(page.substr(at));
            return filled;
        }
        filled.append(page.substr(at, open - at));
        // For "{{lang}}" at the start of the page, open is 0 and close is 6, so the name is the 4
        // characters from position 2, "lang", and the search goes on at position 8.
        const std::string_view name = page.substr(open + 2, close - open - 2);
        // A name without a value adds nothing, so its marker disappears from the page. A key
        // listed twice would be inserted twice.
        for (const auto& [key, value] : values) {
            if (key == name) {
                filled.append(value);
            }
        }
        // The search moves on in the template, not in the output, so a value that contains "{{" is
        // left as plain text.
        at = close + 2;
    }
}

}  // namespace

// `host` and `detail` are expected unescaped; escaping them beforehand would show the entities to
// the reader.
std::string render_error_page(ErrorPageKind kind, std::string_view host, std::string_view detail) {
    const ErrorPageText text = text_of(kind, host);
    // The keys have to match the marker names in the embedded template. For a kind without a
    // button, "hidden" is filled with the word itself; otherwise it is left empty.
    return fill_template(embedded::error_page_html,
                         {{"lang", escape_markup(translation().language_tag())},
                          {"script", std::string(embedded::error_page_js)},
                          {"icon", escape_markup(icon_data_url())},
                          {"heading", escape_markup(text.heading)},
                          {"message", escape_markup(text.message)},
                          {"detail", escape_markup(detail)},
                          {"action", escape_markup(text.action)},
                          {"hidden", text.action.empty() ? "hidden" : ""},
                          {"retry", escape_markup(error_page_retry_address)}});
}

}  // namespace tallyhop::platform::gtk
