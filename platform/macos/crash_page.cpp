#include "platform/macos/crash_page.h"

namespace tallyhop::platform::macos {
namespace {

// Text made safe for HTML element content and quoted attribute values.
std::string escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::string crash_page_html(std::string_view host, std::string_view address) {
    const std::string site = host.empty() ? std::string("its site") : escaped(host);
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
           escaped(address) + "\">Reload</a></p></main></body></html>";
}

}  // namespace tallyhop::platform::macos
