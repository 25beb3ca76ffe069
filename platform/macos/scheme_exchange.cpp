/*
 * Converts between the core's scheme types and the simpler shapes the WebKit side needs. On the
 * way back, http_response_parts filters and merges the headers and lets read_content_type fill the
 * MIME type and charset; scheme_answer_trace then prints those finished parts.
 */
#include "platform/macos/scheme_exchange.h"

#include <algorithm>
#include <cctype>

#include "base/text.h"

namespace tallyhop::platform::macos {
namespace {

std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// RFC 9110 token characters.
bool is_token(std::string_view name) {
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || extra.find(c) != extra.npos;
    });
}

bool is_field_value(std::string_view value) {
    // The explicit length keeps NUL in the search set; as a plain C string the literal would end
    // before it.
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// `Text/HTML; Charset="UTF-8"` gives the type "text/html" and the encoding "UTF-8", whose case is
// kept. If several charset parameters appear, the last one wins.
void read_content_type(std::string_view value, HttpResponseParts& parts) {
    const auto semicolon = value.find(';');
    parts.mime_type = ascii_lowercase(trim(value.substr(0, semicolon)));
    if (semicolon == std::string_view::npos) {
        return;
    }
    std::string_view rest = value.substr(semicolon + 1);
    while (!rest.empty()) {
        const auto next = rest.find(';');
        std::string_view parameter = trim(rest.substr(0, next));
        if (const auto equals = parameter.find('=');
            equals != std::string_view::npos &&
            ascii_lowercase(trim(parameter.substr(0, equals))) == "charset") {
            std::string_view charset = trim(parameter.substr(equals + 1));
            // The size test stops a lone quote from counting as its own closing partner, which
            // would make size() - 2 wrap around.
            if (charset.size() >= 2 && charset.front() == '"' && charset.back() == '"') {
                charset = charset.substr(1, charset.size() - 2);
            }
            parts.text_encoding = std::string(charset);
        }
        // A trailing semicolon leaves `rest` empty, which ends the loop.
        rest = next == std::string_view::npos ? std::string_view() : rest.substr(next + 1);
    }
}

}  // namespace

SchemeRequest scheme_request(std::string_view method, std::string url,
                             std::vector<HttpHeader> headers, std::string body) {
    SchemeRequest request;
    request.method = method.empty() ? "GET" : std::string(method);
    request.url = std::move(url);
    request.headers = std::move(headers);
    request.body = std::move(body);
    return request;
}

HttpResponseParts http_response_parts(const SchemeResponse& response) {
    HttpResponseParts parts;
    parts.status = response.status >= 100 && response.status <= 599 ? response.status : 500;
    for (const ResponseHeader& header : response.headers) {
        // The check comes before merging, so a rejected value cannot reach a field that an earlier
        // header opened.
        if (!is_token(header.name) || !is_field_value(header.value)) {
            continue;
        }
        // A linear search over a vector keeps the fields in order of first appearance, which a map
        // would lose.
        auto existing = std::find_if(
            parts.header_fields.begin(), parts.header_fields.end(), [&](const auto& field) {
                return equals_ignoring_ascii_case(field.first, header.name);
            });
        if (existing == parts.header_fields.end()) {
            parts.header_fields.emplace_back(header.name.view(), header.value.view());
        } else {
            existing->second.append(", ").append(header.value.view());
        }
        // Once a type has been read, later Content-Type headers no longer change it, although
        // their values are still joined into the field above.
        if (equals_ignoring_ascii_case(header.name, "content-type") && parts.mime_type.empty()) {
            read_content_type(header.value, parts);
        }
    }
    return parts;
}

// Works on the finished parts, so the line shows joined headers and the replaced status: a
// response with status 42 is traced as 500.
std::string scheme_answer_trace(std::string_view method, const HttpResponseParts& response) {
    std::string line =
        "ipc scheme answered " + std::string(method) + " " + std::to_string(response.status);
    for (const auto& [name, value] : response.header_fields) {
        line += "; " + name + ": " + value;
    }
    return line;
}

}  // namespace tallyhop::platform::macos
