/*
 * Builds the crash page as one HTML string with its style inline, placing the host in the message
 * and the address in the link.
 */
#include "platform/macos/crash_page.h"

#include "platform/markup_escape.h"

namespace tallyhop::platform::macos {

std::string crash_page_html(std::string_view host, std::string_view address) {
    // The fallback is fixed text, so an empty host reads "The page of its site stopped
    // unexpectedly".
    const std::string site = host.empty() ? std::string("its site") : escape_markup(host);
    // The address goes inside a double-quoted href, where a raw quote would end the attribute
    // early.
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tallyhop</title>"
           "<meta name=\"color-scheme\" content=\"light dark\"><style>"
           "body{font:15px -apple-system,sans-serif;display:flex;align-items:center;"
           "justify-content:center;min-height:90vh;margin:0}main{max-width:32em;padding:2em}"
           "a{display:inline-block;padding:.4em 1.2em;border-radius:6px;background:#0a64d8;"
           "color:#fff;text-decoration:none}</style></head><body><main>"
           "<h1>This page stopped working</h1><p>The page of " +
           site +
           " stopped unexpectedly, twice in a short time. Reload it when you are ready.</p>"
           "<p><a href=\"" +
           escape_markup(address) + "\">Reload</a></p></main></body></html>";
}

}  // namespace tallyhop::platform::macos
