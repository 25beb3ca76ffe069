#include "url/common_url_parser.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "url/code_points.h"
#include "url/ipv4.h"
#include "url/ipv6.h"
#include "url/percent_encoding.h"
#include "url/url_record.h"

namespace tallyhop::url {
namespace {

// What the short way needs to know of a byte, as bits, so that one pass over a component does.
enum ByteClass : std::uint8_t {
    domain_byte = 1,           // ASCII letter, digit, "-", "_" or "."
    non_ascii_byte = 2,        // any byte of a non-ASCII code point
    ends_path_byte = 4,        // "?" or "#"
    encoded_in_path_byte = 8,  // in the path percent-encode set
    may_start_dot_byte = 16,   // "." or "%" (a dot may be written "%2e")
    slash_byte = 32,
};

constexpr std::array<std::uint8_t, 256> byte_classes() {
    std::array<std::uint8_t, 256> classes{};
    // The path percent-encode set: C0 controls, bytes above "~", and these.
    constexpr std::string_view path_set_ascii = " \"#<>?^`{}";
    for (int byte = 0; byte < 256; ++byte) {
        auto c = char(byte);
        std::uint8_t bits = 0;
        if (byte >= 0x80) {
            bits |= non_ascii_byte;
        } else if (is_ascii_alphanumeric(c) || c == '-' || c == '_' || c == '.') {
            bits |= domain_byte;
        }
        if (c == '?' || c == '#') {
            bits |= ends_path_byte;
        }
        if (byte < 0x20 || byte > 0x7E || path_set_ascii.find(c) != std::string_view::npos) {
            bits |= encoded_in_path_byte;
        }
        if (c == '.' || c == '%') {
            bits |= may_start_dot_byte;
        }
        if (c == '/') {
            bits |= slash_byte;
        }
        classes[std::size_t(byte)] = bits;
    }
    return classes;
}

constexpr std::array<std::uint8_t, 256> byte_class_table = byte_classes();

std::uint8_t byte_class(char c) {
    return byte_class_table[static_cast<unsigned char>(c)];
}

}  // namespace

// Writes the href and its component offsets as it reads the input. Every method that can meet a
// shape it does not handle returns false, and the caller then leaves the input to the full parser.
class CommonUrlParser {
public:
    static std::optional<Url> parse(std::string_view input, const Url* base) {
        if (!is_plain_input(input)) {
            return std::nullopt;
        }
        CommonUrlParser parser(input.size() + (base ? base->m_href.size() : 0) + 8);
        bool parsed = parser.parse_input(input, base);
        if (!parsed) {
            return std::nullopt;
        }
        return std::move(parser.m_url);
    }

private:
    explicit CommonUrlParser(std::size_t capacity) { m_url.m_href.reserve(capacity); }

    std::string& out() { return m_url.m_href; }
    std::uint32_t here() const { return std::uint32_t(m_url.m_href.size()); }

    // Visible ASCII without the backslash, and well-formed UTF-8: nothing to trim, strip, repair
    // or read as a slash. Eight bytes at a time while they are ASCII.
    static bool is_plain_input(std::string_view input) {
        constexpr std::uint64_t byte_ones = 0x0101010101010101;
        constexpr std::uint64_t high_bits = 0x8080808080808080;
        auto has_zero_byte = [](std::uint64_t word) {
            return (word - byte_ones) & ~word & high_bits;
        };
        bool non_ascii = false;
        std::size_t i = 0;
        for (; i + 8 <= input.size(); i += 8) {
            std::uint64_t word;
            std::memcpy(&word, input.data() + i, 8);
            if (word & high_bits) {
                non_ascii = true;
                if (!is_plain_bytes(input.substr(i, 8))) {
                    return false;
                }
                continue;
            }
            // A byte below 0x21 (every byte is below 0x80 here), a DEL or a backslash.
            if (((word - byte_ones * 0x21) & ~word & high_bits) ||
                has_zero_byte(word ^ (byte_ones * 0x7F)) ||
                has_zero_byte(word ^ (byte_ones * '\\'))) {
                return false;
            }
        }
        std::string_view tail = input.substr(i);
        for (char c : tail) {
            non_ascii = non_ascii || !is_ascii(c);
        }
        if (!is_plain_bytes(tail)) {
            return false;
        }
        return !input.empty() && (!non_ascii || is_valid_utf8(input));
    }

    static bool is_plain_bytes(std::string_view bytes) {
        for (char c : bytes) {
            auto byte = static_cast<unsigned char>(c);
            if (byte < 0x21 || byte == 0x7F || c == '\\') {
                return false;
            }
        }
        return true;
    }

    static bool is_special_scheme_without_file(std::string_view scheme) {
        return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" ||
               scheme == "ftp";
    }

    // The length of a leading "scheme:" without its colon, or 0.
    static std::size_t scheme_length(std::string_view input) {
        if (!is_ascii_alpha(input[0])) {
            return 0;
        }
        std::size_t i = 1;
        while (i < input.size() && (is_ascii_alphanumeric(input[i]) || input[i] == '+' ||
                                    input[i] == '-' || input[i] == '.')) {
            ++i;
        }
        return i < input.size() && input[i] == ':' ? i : 0;
    }

    bool parse_input(std::string_view input, const Url* base) {
        if (std::size_t length = scheme_length(input)) {
            return parse_absolute(input, length);
        }
        if (base == nullptr || !base->m_special || !base->m_has_host || base->m_has_opaque_path ||
            base->scheme() == "file") {
            return false;
        }
        return parse_relative(input, *base);
    }

    bool parse_absolute(std::string_view input, std::size_t length) {
        append_lowercase(input.substr(0, length));
        m_url.m_scheme_end = here();
        out() += ':';
        std::string_view scheme = std::string_view(out()).substr(0, length);
        std::string_view rest = input.substr(length + 1);
        if (scheme == "file") {
            return false;
        }
        if (is_special_scheme_without_file(scheme)) {
            // "https:path" against an https base is relative to it, and "https:/host" and
            // "https:///host" are repaired: all for the full parser.
            if (rest.size() < 3 || rest[0] != '/' || rest[1] != '/' || rest[2] == '/') {
                return false;
            }
            m_url.m_special = true;
            return parse_authority_and_rest(rest.substr(2));
        }
        if (rest.size() >= 2 && rest[0] == '/' && rest[1] == '/') {
            return parse_opaque_host_and_rest(rest.substr(2));
        }
        if (!rest.empty() && rest[0] == '/') {
            return false;
        }
        return parse_opaque_path_and_rest(rest);
    }

    bool parse_relative(std::string_view input, const Url& base) {
        const std::string& base_href = base.m_href;
        if (input.size() >= 2 && input[0] == '/' && input[1] == '/') {
            if (input.size() < 3 || input[2] == '/') {
                return false;
            }
            out().append(base_href, 0, base.m_scheme_end + 1);
            m_url.m_scheme_end = base.m_scheme_end;
            m_url.m_special = true;
            return parse_authority_and_rest(input.substr(2));
        }
        copy_base_authority(base);
        switch (input[0]) {
            case '/':
                return parse_path_segments_and_rest(input.substr(1));
            case '?':
                out().append(base_href, base.m_pathname_start,
                             base.m_search_start - base.m_pathname_start);
                return parse_query_and_rest(input.substr(1));
            case '#':
                out().append(base_href, base.m_pathname_start,
                             base.m_hash_start - base.m_pathname_start);
                m_url.m_search_start = base.m_search_start;
                return parse_fragment(input.substr(1));
            default: {
                // The base's path without its last segment, then the input's segments.
                std::string_view base_path = base.pathname();
                out().append(base_path.substr(0, base_path.rfind('/')));
                return parse_path_segments_and_rest(input);
            }
        }
    }

    void copy_base_authority(const Url& base) {
        out().append(base.m_href, 0, base.m_pathname_start);
        m_url.m_scheme_end = base.m_scheme_end;
        m_url.m_username_start = base.m_username_start;
        m_url.m_username_end = base.m_username_end;
        m_url.m_host_start = base.m_host_start;
        m_url.m_host_end = base.m_host_end;
        m_url.m_port = base.m_port;
        m_url.m_has_host = true;
        m_url.m_special = true;
        m_url.m_pathname_start = here();
    }

    // After "//": [userinfo "@"] host [":" port], then the path.
    bool parse_authority_and_rest(std::string_view rest) {
        out() += "//";
        std::size_t end = find_any(rest, '/', '?', '#');
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);

        m_url.m_has_host = true;
        m_url.m_username_start = here();
        m_url.m_username_end = here();
        if (std::size_t at = authority.find('@'); at != std::string_view::npos) {
            if (authority.find('@', at + 1) != std::string_view::npos) {
                return false;
            }
            write_credentials(authority.substr(0, at));
            authority.remove_prefix(at + 1);
        }
        // A colon inside an IPv6 address's brackets does not start the port.
        std::size_t colon =
            authority.find(':', authority.starts_with('[') ? authority.find(']') : 0);
        if (!write_host(authority.substr(0, colon))) {
            return false;
        }
        if (colon != std::string_view::npos && !write_port(authority.substr(colon + 1))) {
            return false;
        }
        m_url.m_pathname_start = here();
        if (!rest.empty() && rest[0] == '/') {
            return parse_path_segments_and_rest(rest.substr(1));
        }
        return parse_path_segments_and_rest(rest);
    }

    // A non-special URL's authority after "//": a host of letters, digits, "-", "_" and ".",
    // which is an opaque host kept as written, without credentials or port; then the path, which
    // stays empty when nothing follows the host.
    bool parse_opaque_host_and_rest(std::string_view rest) {
        out() += "//";
        std::size_t end = find_any(rest, '/', '?', '#');
        std::string_view host = rest.substr(0, end);
        if (host.empty()) {
            return false;
        }
        for (char c : host) {
            if (!is_ascii_alphanumeric(c) && c != '-' && c != '_' && c != '.') {
                return false;
            }
        }
        m_url.m_has_host = true;
        m_url.m_username_start = m_url.m_username_end = m_url.m_host_start = here();
        out().append(host);
        m_url.m_host_end = m_url.m_pathname_start = here();
        if (end == std::string_view::npos) {
            m_url.m_search_start = m_url.m_hash_start = here();
            return true;
        }
        rest.remove_prefix(end);
        if (rest[0] == '/') {
            return parse_path_segments_and_rest(rest.substr(1));
        }
        m_url.m_search_start = here();
        return finish_after_path(rest, 0);
    }

    void write_credentials(std::string_view userinfo) {
        std::size_t colon = userinfo.find(':');
        std::string_view username = userinfo.substr(0, colon);
        std::string_view password =
            colon == std::string_view::npos ? std::string_view{} : userinfo.substr(colon + 1);
        if (username.empty() && password.empty()) {
            return;
        }
        write_encoded(username, PercentEncodeSet::Userinfo);
        m_url.m_username_end = here();
        if (!password.empty()) {
            out() += ':';
            write_encoded(password, PercentEncodeSet::Userinfo);
        }
        out() += '@';
    }

    // A domain of letters, digits, "-", "_", "." and non-ASCII characters, an IPv4 address in
    // any of its forms, or an IPv6 address in brackets; written as the host parser serializes it.
    bool write_host(std::string_view host) {
        if (host.starts_with('[')) {
            return write_ipv6_host(host);
        }
        if (host.empty()) {
            return false;
        }
        m_url.m_host_start = here();
        // Copied lower-cased as it is checked; domain to ASCII only lower-cases an ASCII domain.
        std::size_t start = out().size();
        out().resize(start + host.size());
        char* written = out().data() + start;
        std::uint8_t seen = 0;
        for (std::size_t i = 0; i < host.size(); ++i) {
            std::uint8_t bits = byte_class(host[i]);
            if ((bits & (domain_byte | non_ascii_byte)) == 0) {
                return false;
            }
            seen |= bits;
            written[i] = to_ascii_lower(host[i]);
        }
        if (seen & non_ascii_byte) {
            auto domain = domain_to_ascii(host);
            if (!domain) {
                return false;
            }
            out().resize(start);
            out().append(*domain);
        }
        std::string_view domain = std::string_view(out()).substr(m_url.m_host_start);
        if (may_end_in_a_number(domain) && ends_in_a_number(domain) &&
            !is_canonical_dotted_decimal(domain)) {
            auto address = parse_ipv4(domain);
            if (!address) {
                return false;
            }
            out().resize(m_url.m_host_start);
            out().append(serialize_ipv4(*address));
        }
        m_url.m_host_end = here();
        return true;
    }

    // Every IPv4 number starts with a digit: a domain whose last label does not is no address.
    static bool may_end_in_a_number(std::string_view domain) {
        if (domain.ends_with('.')) {
            domain.remove_suffix(1);
        }
        std::size_t dot = domain.rfind('.');
        std::size_t first = dot == std::string_view::npos ? 0 : dot + 1;
        return first < domain.size() && is_ascii_digit(domain[first]);
    }

    bool write_ipv6_host(std::string_view host) {
        if (host.size() < 2 || host.back() != ']') {
            return false;
        }
        auto address = parse_ipv6(host.substr(1, host.size() - 2));
        if (!address) {
            return false;
        }
        m_url.m_host_start = here();
        out() += '[';
        out().append(serialize_ipv6(*address));
        out() += ']';
        m_url.m_host_end = here();
        return true;
    }

    // Four decimal parts of 0 to 255 without leading zeros: the address serializes as written.
    static bool is_canonical_dotted_decimal(std::string_view host) {
        int parts = 0;
        std::size_t start = 0;
        while (start <= host.size()) {
            std::size_t dot = host.find('.', start);
            std::string_view part = host.substr(
                start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
            if (part.empty() || part.size() > 3 || (part.size() > 1 && part[0] == '0')) {
                return false;
            }
            int value = 0;
            for (char c : part) {
                if (!is_ascii_digit(c)) {
                    return false;
                }
                value = value * 10 + (c - '0');
            }
            if (value > 255) {
                return false;
            }
            ++parts;
            if (dot == std::string_view::npos) {
                break;
            }
            start = dot + 1;
        }
        return parts == 4;
    }

    bool write_port(std::string_view digits) {
        if (digits.empty()) {
            return true;
        }
        std::uint32_t port = 0;
        for (char c : digits) {
            if (!is_ascii_digit(c)) {
                return false;
            }
            port = port * 10 + std::uint32_t(c - '0');
            if (port > 65535) {
                return false;
            }
        }
        std::string_view scheme = std::string_view(out()).substr(0, m_url.m_scheme_end);
        if (default_port(scheme) == port) {
            return true;
        }
        m_url.m_port = static_cast<std::uint16_t>(port);
        out() += ':';
        // The port's canonical form: no leading zeros.
        char text[5];
        int length = 0;
        do {
            text[length++] = char('0' + port % 10);
            port /= 10;
        } while (port != 0);
        while (length > 0) {
            out() += text[--length];
        }
        return true;
    }

    // Path segments up to "?" or "#", appended to the path written so far (after the leading
    // slash of an absolute path, which starts the path and is no segment of it).
    bool parse_path_segments_and_rest(std::string_view rest) {
        // One pass to the path's end that also tells whether the path is written as it is.
        std::size_t end = 0;
        bool segment_start = true;
        bool as_written = true;
        for (; end < rest.size(); ++end) {
            std::uint8_t bits = byte_class(rest[end]);
            if (bits & ends_path_byte) {
                break;
            }
            as_written = as_written && (bits & encoded_in_path_byte) == 0 &&
                         !(segment_start && (bits & may_start_dot_byte) != 0);
            segment_start = (bits & slash_byte) != 0;
        }
        std::string_view path = rest.substr(0, end);
        if (end == rest.size()) {
            end = std::string_view::npos;
        }
        if (as_written) {
            out() += '/';
            out().append(path);
        } else if (!may_hold_dot_segment(path)) {
            // Each segment appended after a "/" is the path itself after a "/".
            out() += '/';
            write_encoded(path, PercentEncodeSet::Path);
        } else if (!write_path_segments(path)) {
            return false;
        }
        m_url.m_search_start = here();
        return finish_after_path(rest, end);
    }

    // Whether a segment begins with "." or "%" (a dot may be written "%2e").
    static bool may_hold_dot_segment(std::string_view path) {
        bool segment_start = true;
        for (char c : path) {
            if (segment_start && (c == '.' || c == '%')) {
                return true;
            }
            segment_start = c == '/';
        }
        return false;
    }

    bool write_path_segments(std::string_view path) {
        std::size_t start = 0;
        while (true) {
            std::size_t slash = path.find('/', start);
            bool ends_with_slash = slash != std::string_view::npos;
            std::string_view segment =
                path.substr(start, ends_with_slash ? slash - start : path.size() - start);
            if (!write_path_segment(segment, ends_with_slash)) {
                return false;
            }
            if (!ends_with_slash) {
                break;
            }
            start = slash + 1;
        }
        return true;
    }

    // The query and fragment after a path that ended at rest[end] (npos: at the end).
    bool finish_after_path(std::string_view rest, std::size_t end) {
        if (end == std::string_view::npos) {
            m_url.m_hash_start = here();
            return true;
        }
        if (rest[end] == '?') {
            return parse_query_and_rest(rest.substr(end + 1));
        }
        m_url.m_hash_start = here();
        return parse_fragment(rest.substr(end + 1));
    }

    bool write_path_segment(std::string_view segment, bool ends_with_slash) {
        if (segment == "..") {
            shorten_path();
            if (!ends_with_slash) {
                out() += '/';
            }
            return true;
        }
        if (segment == ".") {
            if (!ends_with_slash) {
                out() += '/';
            }
            return true;
        }
        // "%2e" and its like are dots too: the full parser's case.
        if (is_encoded_dot_segment(segment)) {
            return false;
        }
        out() += '/';
        write_encoded(segment, PercentEncodeSet::Path);
        return true;
    }

    // "." or ".." with at least one dot written "%2e".
    static bool is_encoded_dot_segment(std::string_view segment) {
        if (segment.find('%') == std::string_view::npos) {
            return false;
        }
        int dots = 0;
        while (!segment.empty()) {
            if (segment[0] == '.') {
                segment.remove_prefix(1);
            } else if (segment.size() >= 3 && segment[0] == '%' && segment[1] == '2' &&
                       (segment[2] | 0x20) == 'e') {
                segment.remove_prefix(3);
            } else {
                return false;
            }
            ++dots;
        }
        return dots <= 2;
    }

    void shorten_path() {
        std::size_t last = out().rfind('/');
        if (last != std::string::npos && last >= m_url.m_pathname_start) {
            out().erase(last);
        }
    }

    bool parse_query_and_rest(std::string_view rest) {
        m_url.m_search_start = here();
        out() += '?';
        std::size_t hash = rest.find('#');
        write_encoded(rest.substr(0, hash),
                      m_url.m_special ? PercentEncodeSet::SpecialQuery : PercentEncodeSet::Query);
        m_url.m_hash_start = here();
        if (hash == std::string_view::npos) {
            return true;
        }
        return parse_fragment(rest.substr(hash + 1));
    }

    bool parse_fragment(std::string_view fragment) {
        m_url.m_hash_start = here();
        out() += '#';
        write_encoded(fragment, PercentEncodeSet::Fragment);
        return true;
    }

    // A non-special URL without "/" after its colon: the rest up to "?" or "#" is its path.
    bool parse_opaque_path_and_rest(std::string_view rest) {
        m_url.m_username_start = m_url.m_username_end = m_url.m_host_start = m_url.m_host_end =
            here();
        m_url.m_pathname_start = here();
        m_url.m_has_opaque_path = true;
        std::size_t end = find_any(rest, '?', '#');
        write_encoded(rest.substr(0, end), PercentEncodeSet::C0Control);
        m_url.m_search_start = here();
        return finish_after_path(rest, end);
    }

    // The first of the given bytes in text, or npos: one pass, where find_first_of searches the
    // set once per byte.
    static std::size_t find_any(std::string_view text, char a, char b, char c = '\0') {
        for (std::size_t i = 0; i < text.size(); ++i) {
            char here = text[i];
            if (here == a || here == b || (c != '\0' && here == c)) {
                return i;
            }
        }
        return std::string_view::npos;
    }

    void append_lowercase(std::string_view text) {
        std::size_t start = out().size();
        out().append(text);
        for (std::size_t i = start; i < out().size(); ++i) {
            out()[i] = to_ascii_lower(out()[i]);
        }
    }

    void write_encoded(std::string_view text, PercentEncodeSet set) {
        const auto& table = percent_encode_table(set);
        std::size_t run = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (table[static_cast<unsigned char>(text[i])]) {
                out().append(text.substr(run, i - run));
                append_percent_encoded(out(), text[i], set);
                run = i + 1;
            }
        }
        out().append(text.substr(run));
    }

    Url m_url;
};

std::optional<Url> parse_common_url(std::string_view input, const Url* base) {
    return CommonUrlParser::parse(input, base);
}

}  // namespace tallyhop::url
