/*
 * Turns the literal text of each URL component into the form a parsed URL would hold. Most
 * functions run the URL parser over a scratch record, starting in the state for one component, and
 * read the matching field back; credentials are percent-encoded directly and IPv6 text is filtered
 * by character. process_url_pattern_init calls these for Url input, where the port and pathname
 * steps depend on the protocol already settled there.
 */
#include "url/url_pattern_canonicalize.h"

#include "url/code_points.h"
#include "url/percent_encoding.h"
#include "url/url_parser.h"

namespace tallyhop::url {
namespace {

// The URL "https://dummy.invalid/" as a record.
UrlRecord dummy_url() {
    UrlRecord record;
    record.scheme = "https";
    record.host = "dummy.invalid";
    record.path = "/";
    return record;
}

Error invalid(std::string_view what, std::string_view value) {
    return make_error("invalid " + std::string(what) + " in URL pattern: " + std::string(value));
}

}  // namespace

Result<std::string> canonicalize_protocol(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    UrlRecord record;
    // Parsed as the scheme of a whole URL rather than from a single state, so "HTTPS" is checked
    // and comes back as "https".
    if (!basic_url_parse(std::string(value) + "://dummy.invalid/", nullptr, record)) {
        return invalid("protocol", value);
    }
    return record.scheme;
}

// The userinfo set covers the delimiters, so "a:b" becomes "a%3Ab".
Result<std::string> canonicalize_username(std::string_view value) {
    return utf8_percent_encode(value, PercentEncodeSet::Userinfo);
}

Result<std::string> canonicalize_password(std::string_view value) {
    return utf8_percent_encode(value, PercentEncodeSet::Userinfo);
}

Result<std::string> canonicalize_hostname(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    // The "https" scheme makes the parser apply special-host rules whatever the pattern's own
    // protocol: "EXAMPLE.com" becomes "example.com".
    UrlRecord record = dummy_url();
    if (!basic_url_parse(value, nullptr, record, ParserState::Hostname)) {
        return invalid("hostname", value);
    }
    return record.host.value_or("");
}

// Checks characters, not address grammar, so a fragment passes: "[::AB" gives "[::ab", while a dot
// fails.
Result<std::string> canonicalize_ipv6_hostname(std::string_view value) {
    std::string result;
    for (char c : value) {
        if (!is_ascii_hex_digit(c) && c != '[' && c != ']' && c != ':') {
            return invalid("IPv6 hostname", value);
        }
        result += to_ascii_lower(c);
    }
    return result;
}

Result<std::string> canonicalize_port(std::string_view port_value,
                                      std::optional<std::string_view> protocol_value) {
    if (port_value.empty()) {
        return std::string();
    }
    UrlRecord record = dummy_url();
    // NOTE: without a protocol the dummy URL's "https" would turn "443" into the empty port,
    // which patterns such as "443*" must not lose; no scheme means no default port.
    record.scheme = std::string(protocol_value.value_or(""));
    if (!basic_url_parse(port_value, nullptr, record, ParserState::Port)) {
        return invalid("port", port_value);
    }
    // A port equal to the scheme's default is left unset by the parser: with "https", "443" gives
    // "" and "8080" stays "8080".
    return record.port ? std::to_string(*record.port) : std::string();
}

Result<std::string> canonicalize_pathname(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    bool leading_slash = value.front() == '/';
    // The parser would prepend "/" to a relative piece; "/-" keeps a leading dot from collapsing.
    std::string modified_value = leading_slash ? "" : "/-";
    modified_value += value;
    UrlRecord record = dummy_url();
    record.path.clear();
    basic_url_parse(modified_value, nullptr, record, ParserState::PathStart);
    std::string result = record.path;
    if (!leading_slash) {
        // Drops the added "/-": "./b" is parsed as "/-./b" and returns as "./b".
        result.erase(0, 2);
    }
    return result;
}

// Used when the protocol is neither special nor empty; dot segments stay as written, so "a/../b"
// is not shortened.
Result<std::string> canonicalize_opaque_pathname(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    UrlRecord record = dummy_url();
    record.path.clear();
    record.opaque_path = true;
    if (!basic_url_parse(value, nullptr, record, ParserState::OpaquePath)) {
        return invalid("pathname", value);
    }
    return record.path;
}

Result<std::string> canonicalize_search(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    UrlRecord record = dummy_url();
    // Starting in the query state bypasses the "?" handling that would create the query, so it is
    // set here. The caller has already stripped one leading "?".
    record.query = std::string();
    basic_url_parse(value, nullptr, record, ParserState::Query);
    return record.query.value_or("");
}

Result<std::string> canonicalize_hash(std::string_view value) {
    if (value.empty()) {
        return std::string();
    }
    UrlRecord record = dummy_url();
    // Set beforehand for the same reason as the query, with "#" as the stripped prefix.
    record.fragment = std::string();
    basic_url_parse(value, nullptr, record, ParserState::Fragment);
    return record.fragment.value_or("");
}

}  // namespace tallyhop::url
