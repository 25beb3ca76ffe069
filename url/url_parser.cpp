#include "url/url_parser.h"

#include <algorithm>
#include <string>

#include "url/code_points.h"
#include "url/host.h"
#include "url/percent_encoding.h"

namespace tallyhop::url {
namespace {

constexpr int eof = -1;

enum class Step { Continue, Failure, Return };

bool is_single_dot_segment(std::string_view segment) {
    return segment == "." || segment == "%2e" || segment == "%2E";
}

bool is_double_dot_segment(std::string_view segment) {
    if (segment.size() == 2) {
        return segment == "..";
    }
    auto is_encoded_dot = [](std::string_view text) { return text == "%2e" || text == "%2E"; };
    if (segment.size() == 4) {
        return (segment[0] == '.' && is_encoded_dot(segment.substr(1))) ||
               (segment[3] == '.' && is_encoded_dot(segment.substr(0, 3)));
    }
    return segment.size() == 6 && is_encoded_dot(segment.substr(0, 3)) &&
           is_encoded_dot(segment.substr(3));
}

// Removes leading and trailing C0 controls and spaces (when asked) and every tab and newline;
// repairs ill-formed UTF-8. Returns a view into input or into storage.
std::string_view preprocess_input(std::string_view input, bool trim, std::string& storage) {
    if (trim) {
        while (!input.empty() && is_c0_control_or_space(input.front())) {
            input.remove_prefix(1);
        }
        while (!input.empty() && is_c0_control_or_space(input.back())) {
            input.remove_suffix(1);
        }
    }
    bool has_tab_or_newline = false;
    for (char c : input) {
        has_tab_or_newline = has_tab_or_newline || is_ascii_tab_or_newline(c);
    }
    bool valid = is_valid_utf8(input);
    if (!has_tab_or_newline && valid) {
        return input;
    }
    std::string cleaned;
    cleaned.reserve(input.size());
    for (char c : input) {
        if (!is_ascii_tab_or_newline(c)) {
            cleaned += c;
        }
    }
    storage = valid ? std::move(cleaned) : repair_utf8(cleaned);
    return storage;
}

class UrlParser {
public:
    UrlParser(std::string_view input, const UrlRecord* base, UrlRecord& url,
              std::optional<ParserState> state_override)
        : m_input(input),
          m_base(base),
          m_url(url),
          m_state_override(state_override),
          m_state(state_override.value_or(ParserState::SchemeStart)),
          m_special(url.is_special()) {}

    bool run() {
        while (true) {
            Step step = run_state();
            if (step == Step::Failure) {
                return false;
            }
            if (step == Step::Return) {
                return true;
            }
            if (m_pointer >= size()) {
                break;
            }
            ++m_pointer;
        }
        return true;
    }

private:
    std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(m_input.size()); }
    int at(std::ptrdiff_t index) const {
        return index >= 0 && index < size() ? static_cast<unsigned char>(m_input[index]) : eof;
    }
    int c() const { return at(m_pointer); }
    // The input after the current code point.
    std::string_view remaining() const {
        std::ptrdiff_t start = m_pointer + 1;
        return start >= size() ? std::string_view{} : m_input.substr(std::size_t(start));
    }
    bool remaining_starts_with(char ch) const {
        std::string_view rest = remaining();
        return !rest.empty() && rest.front() == ch;
    }
    bool has_override() const { return m_state_override.has_value(); }

    // The end of the run of bytes from the pointer on that `keep` accepts. States take such a run
    // at once instead of one dispatch per byte.
    template <typename Keep>
    std::ptrdiff_t run_end(Keep keep) const {
        std::ptrdiff_t end = m_pointer;
        while (end < size() && keep(m_input[std::size_t(end)])) {
            ++end;
        }
        return end;
    }
    template <typename Keep>
    void append_run(std::string& out, Keep keep, std::optional<PercentEncodeSet> set) {
        // The current byte always belongs to the run: the state has already classified it.
        std::ptrdiff_t end = std::max(run_end(keep), m_pointer + 1);
        std::string_view run = m_input.substr(std::size_t(m_pointer), std::size_t(end - m_pointer));
        if (set) {
            append_utf8_percent_encoded(out, run, *set);
        } else {
            out.append(run);
        }
        m_pointer = end - 1;
    }
    // Cached: the parser asks on nearly every code point.
    bool is_special() const { return m_special; }
    void set_scheme(std::string scheme) {
        m_url.scheme = std::move(scheme);
        m_special = m_url.is_special();
    }
    bool is_special_backslash() const { return is_special() && c() == '\\'; }

    Step run_state() {
        switch (m_state) {
            case ParserState::SchemeStart:
                return scheme_start_state();
            case ParserState::Scheme:
                return scheme_state();
            case ParserState::NoScheme:
                return no_scheme_state();
            case ParserState::SpecialRelativeOrAuthority:
                return special_relative_or_authority_state();
            case ParserState::PathOrAuthority:
                return path_or_authority_state();
            case ParserState::Relative:
                return relative_state();
            case ParserState::RelativeSlash:
                return relative_slash_state();
            case ParserState::SpecialAuthoritySlashes:
                return special_authority_slashes_state();
            case ParserState::SpecialAuthorityIgnoreSlashes:
                return special_authority_ignore_slashes_state();
            case ParserState::Authority:
                return authority_state();
            case ParserState::Host:
            case ParserState::Hostname:
                return host_state();
            case ParserState::Port:
                return port_state();
            case ParserState::File:
                return file_state();
            case ParserState::FileSlash:
                return file_slash_state();
            case ParserState::FileHost:
                return file_host_state();
            case ParserState::PathStart:
                return path_start_state();
            case ParserState::Path:
                return path_state();
            case ParserState::OpaquePath:
                return opaque_path_state();
            case ParserState::Query:
                return query_state();
            case ParserState::Fragment:
                return fragment_state();
        }
        return Step::Failure;
    }

    Step scheme_start_state() {
        if (c() != eof && is_ascii_alpha(char(c()))) {
            m_buffer += to_ascii_lower(char(c()));
            m_state = ParserState::Scheme;
        } else if (!has_override()) {
            m_state = ParserState::NoScheme;
            --m_pointer;
        } else {
            return Step::Failure;
        }
        return Step::Continue;
    }

    Step scheme_state() {
        int ch = c();
        if (ch != eof && (is_ascii_alphanumeric(char(ch)) || ch == '+' || ch == '-' || ch == '.')) {
            m_buffer += to_ascii_lower(char(ch));
            return Step::Continue;
        }
        if (ch == ':') {
            return scheme_end();
        }
        if (!has_override()) {
            m_buffer.clear();
            m_state = ParserState::NoScheme;
            m_pointer = -1;  // start over from the first code point
            return Step::Continue;
        }
        return Step::Failure;
    }

    Step scheme_end() {
        if (has_override()) {
            if (is_special() != is_special_scheme(m_buffer)) {
                return Step::Return;
            }
            if ((m_url.includes_credentials() || m_url.port) && m_buffer == "file") {
                return Step::Return;
            }
            if (m_url.scheme == "file" && m_url.host && m_url.host->empty()) {
                return Step::Return;
            }
        }
        set_scheme(std::move(m_buffer));
        m_buffer.clear();
        if (has_override()) {
            if (m_url.port && m_url.port == default_port(m_url.scheme)) {
                m_url.port.reset();
            }
            return Step::Return;
        }
        if (m_url.scheme == "file") {
            m_state = ParserState::File;
        } else if (is_special() && m_base && m_base->scheme == m_url.scheme) {
            m_state = ParserState::SpecialRelativeOrAuthority;
        } else if (is_special()) {
            m_state = ParserState::SpecialAuthoritySlashes;
        } else if (remaining_starts_with('/')) {
            m_state = ParserState::PathOrAuthority;
            ++m_pointer;
        } else {
            m_url.path.clear();
            m_url.opaque_path = true;
            m_state = ParserState::OpaquePath;
        }
        return Step::Continue;
    }

    Step no_scheme_state() {
        if (m_base == nullptr || (m_base->opaque_path && c() != '#')) {
            return Step::Failure;
        }
        if (m_base->opaque_path) {
            set_scheme(m_base->scheme);
            m_url.path = m_base->path;
            m_url.opaque_path = true;
            m_url.query = m_base->query;
            m_url.fragment = std::string();
            m_state = ParserState::Fragment;
        } else if (m_base->scheme != "file") {
            m_state = ParserState::Relative;
            --m_pointer;
        } else {
            m_state = ParserState::File;
            --m_pointer;
        }
        return Step::Continue;
    }

    Step special_relative_or_authority_state() {
        if (c() == '/' && remaining_starts_with('/')) {
            m_state = ParserState::SpecialAuthorityIgnoreSlashes;
            ++m_pointer;
        } else {
            m_state = ParserState::Relative;
            --m_pointer;
        }
        return Step::Continue;
    }

    Step path_or_authority_state() {
        if (c() == '/') {
            m_state = ParserState::Authority;
        } else {
            m_state = ParserState::Path;
            --m_pointer;
        }
        return Step::Continue;
    }

    void copy_base_authority() {
        m_url.username = m_base->username;
        m_url.password = m_base->password;
        m_url.host = m_base->host;
        m_url.port = m_base->port;
    }

    Step relative_state() {
        set_scheme(m_base->scheme);
        if (c() == '/' || is_special_backslash()) {
            m_state = ParserState::RelativeSlash;
            return Step::Continue;
        }
        copy_base_authority();
        m_url.path = m_base->path;
        m_url.query = m_base->query;
        if (c() == '?') {
            m_url.query = std::string();
            m_state = ParserState::Query;
        } else if (c() == '#') {
            m_url.fragment = std::string();
            m_state = ParserState::Fragment;
        } else if (c() != eof) {
            m_url.query.reset();
            m_url.shorten_path();
            m_state = ParserState::Path;
            --m_pointer;
        }
        return Step::Continue;
    }

    Step relative_slash_state() {
        if (is_special() && (c() == '/' || c() == '\\')) {
            m_state = ParserState::SpecialAuthorityIgnoreSlashes;
        } else if (c() == '/') {
            m_state = ParserState::Authority;
        } else {
            copy_base_authority();
            m_state = ParserState::Path;
            --m_pointer;
        }
        return Step::Continue;
    }

    Step special_authority_slashes_state() {
        m_state = ParserState::SpecialAuthorityIgnoreSlashes;
        if (c() == '/' && remaining_starts_with('/')) {
            ++m_pointer;
        } else {
            --m_pointer;
        }
        return Step::Continue;
    }

    Step special_authority_ignore_slashes_state() {
        if (c() != '/' && c() != '\\') {
            m_state = ParserState::Authority;
            --m_pointer;
        }
        return Step::Continue;
    }

    Step authority_state() {
        int ch = c();
        if (ch == '@') {
            if (m_at_sign_seen) {
                m_buffer.insert(0, "%40");
            }
            m_at_sign_seen = true;
            for (char code_unit : m_buffer) {
                if (code_unit == ':' && !m_password_token_seen) {
                    m_password_token_seen = true;
                    continue;
                }
                std::string& target = m_password_token_seen ? m_url.password : m_url.username;
                append_percent_encoded(target, code_unit, PercentEncodeSet::Userinfo);
            }
            m_buffer.clear();
        } else if (ch == eof || ch == '/' || ch == '?' || ch == '#' || is_special_backslash()) {
            if (m_at_sign_seen && m_buffer.empty()) {
                return Step::Failure;
            }
            m_pointer -= static_cast<std::ptrdiff_t>(m_buffer.size()) + 1;
            m_buffer.clear();
            m_state = ParserState::Host;
        } else {
            bool special = is_special();
            append_run(
                m_buffer,
                [special](char c) {
                    return c != '@' && c != '/' && c != '?' && c != '#' && !(special && c == '\\');
                },
                std::nullopt);
        }
        return Step::Continue;
    }

    bool set_host_from_buffer() {
        auto host = parse_host(m_buffer, !is_special());
        if (!host) {
            return false;
        }
        m_url.host = serialize_host(*host);
        m_buffer.clear();
        return true;
    }

    Step host_state() {
        int ch = c();
        if (has_override() && m_url.scheme == "file") {
            --m_pointer;
            m_state = ParserState::FileHost;
        } else if (ch == ':' && !m_inside_brackets) {
            if (m_buffer.empty()) {
                return Step::Failure;
            }
            if (m_state_override == ParserState::Hostname) {
                return Step::Failure;
            }
            if (!set_host_from_buffer()) {
                return Step::Failure;
            }
            m_state = ParserState::Port;
        } else if (ch == eof || ch == '/' || ch == '?' || ch == '#' || is_special_backslash()) {
            --m_pointer;
            if (is_special() && m_buffer.empty()) {
                return Step::Failure;
            }
            if (has_override() && m_buffer.empty() &&
                (m_url.includes_credentials() || m_url.port)) {
                return Step::Failure;
            }
            if (!set_host_from_buffer()) {
                return Step::Failure;
            }
            m_state = ParserState::PathStart;
            if (has_override()) {
                return Step::Return;
            }
        } else if (ch == '[' || ch == ']') {
            m_inside_brackets = ch == '[';
            m_buffer += char(ch);
        } else {
            bool special = is_special();
            append_run(
                m_buffer,
                [special](char c) {
                    return c != ':' && c != '/' && c != '?' && c != '#' && c != '[' && c != ']' &&
                           !(special && c == '\\');
                },
                std::nullopt);
        }
        return Step::Continue;
    }

    Step port_state() {
        int ch = c();
        if (ch != eof && is_ascii_digit(char(ch))) {
            m_buffer += char(ch);
            return Step::Continue;
        }
        if (ch == eof || ch == '/' || ch == '?' || ch == '#' || is_special_backslash() ||
            has_override()) {
            if (!m_buffer.empty()) {
                std::uint32_t port = 0;
                for (char digit : m_buffer) {
                    port = port * 10 + std::uint32_t(digit - '0');
                    if (port > 65535) {
                        return Step::Failure;
                    }
                }
                if (default_port(m_url.scheme) == port) {
                    m_url.port.reset();
                } else {
                    m_url.port = static_cast<std::uint16_t>(port);
                }
                m_buffer.clear();
                if (has_override()) {
                    return Step::Return;
                }
            }
            if (has_override()) {
                return Step::Failure;
            }
            m_state = ParserState::PathStart;
            --m_pointer;
            return Step::Continue;
        }
        return Step::Failure;
    }

    std::string_view input_from_pointer() const {
        return m_pointer >= size() ? std::string_view{} : m_input.substr(std::size_t(m_pointer));
    }

    Step file_state() {
        set_scheme("file");
        m_url.host = std::string();
        int ch = c();
        if (ch == '/' || ch == '\\') {
            m_state = ParserState::FileSlash;
        } else if (m_base && m_base->scheme == "file") {
            m_url.host = m_base->host;
            m_url.path = m_base->path;
            m_url.query = m_base->query;
            if (ch == '?') {
                m_url.query = std::string();
                m_state = ParserState::Query;
            } else if (ch == '#') {
                m_url.fragment = std::string();
                m_state = ParserState::Fragment;
            } else if (ch != eof) {
                m_url.query.reset();
                if (!starts_with_windows_drive_letter(input_from_pointer())) {
                    m_url.shorten_path();
                } else {
                    m_url.path.clear();
                }
                m_state = ParserState::Path;
                --m_pointer;
            }
        } else {
            m_state = ParserState::Path;
            --m_pointer;
        }
        return Step::Continue;
    }

    Step file_slash_state() {
        if (c() == '/' || c() == '\\') {
            m_state = ParserState::FileHost;
            return Step::Continue;
        }
        if (m_base && m_base->scheme == "file") {
            m_url.host = m_base->host;
            if (!starts_with_windows_drive_letter(input_from_pointer()) &&
                is_normalized_windows_drive_letter(m_base->first_path_segment())) {
                m_url.append_path_segment(m_base->first_path_segment());
            }
        }
        m_state = ParserState::Path;
        --m_pointer;
        return Step::Continue;
    }

    Step file_host_state() {
        int ch = c();
        if (ch != eof && ch != '/' && ch != '\\' && ch != '?' && ch != '#') {
            m_buffer += char(ch);
            return Step::Continue;
        }
        --m_pointer;
        if (!has_override() && is_windows_drive_letter(m_buffer)) {
            // The buffer is kept: the path state takes it as the first segment.
            m_state = ParserState::Path;
        } else if (m_buffer.empty()) {
            m_url.host = std::string();
            if (has_override()) {
                return Step::Return;
            }
            m_state = ParserState::PathStart;
        } else {
            auto host = parse_host(m_buffer, !is_special());
            if (!host) {
                return Step::Failure;
            }
            std::string serialized = serialize_host(*host);
            if (serialized == "localhost") {
                serialized.clear();
            }
            m_url.host = std::move(serialized);
            if (has_override()) {
                return Step::Return;
            }
            m_buffer.clear();
            m_state = ParserState::PathStart;
        }
        return Step::Continue;
    }

    Step path_start_state() {
        int ch = c();
        if (is_special()) {
            m_state = ParserState::Path;
            if (ch != '/' && ch != '\\') {
                --m_pointer;
            }
        } else if (!has_override() && ch == '?') {
            m_url.query = std::string();
            m_state = ParserState::Query;
        } else if (!has_override() && ch == '#') {
            m_url.fragment = std::string();
            m_state = ParserState::Fragment;
        } else if (ch != eof) {
            m_state = ParserState::Path;
            if (ch != '/') {
                --m_pointer;
            }
        } else if (has_override() && !m_url.host) {
            m_url.append_path_segment("");
        }
        return Step::Continue;
    }

    Step path_state() {
        int ch = c();
        bool slash = ch == '/' || is_special_backslash();
        if (ch == eof || slash || (!has_override() && (ch == '?' || ch == '#'))) {
            end_path_segment(slash);
            if (ch == '?') {
                m_url.query = std::string();
                m_state = ParserState::Query;
            }
            if (ch == '#') {
                m_url.fragment = std::string();
                m_state = ParserState::Fragment;
            }
        } else {
            bool special = is_special();
            bool stop_at_query = !has_override();
            append_run(
                m_buffer,
                [special, stop_at_query](char c) {
                    return c != '/' && !(special && c == '\\') &&
                           !(stop_at_query && (c == '?' || c == '#'));
                },
                PercentEncodeSet::Path);
        }
        return Step::Continue;
    }

    void end_path_segment(bool slash) {
        if (is_double_dot_segment(m_buffer)) {
            m_url.shorten_path();
            if (!slash) {
                m_url.append_path_segment("");
            }
        } else if (is_single_dot_segment(m_buffer) && !slash) {
            m_url.append_path_segment("");
        } else if (!is_single_dot_segment(m_buffer)) {
            if (m_url.scheme == "file" && m_url.path_is_empty() &&
                is_windows_drive_letter(m_buffer)) {
                m_buffer[1] = ':';
            }
            m_url.append_path_segment(m_buffer);
        }
        m_buffer.clear();
    }

    Step opaque_path_state() {
        int ch = c();
        if (ch == '?') {
            m_url.query = std::string();
            m_state = ParserState::Query;
        } else if (ch == '#') {
            m_url.fragment = std::string();
            m_state = ParserState::Fragment;
        } else if (ch == ' ') {
            // A space before "?" or "#" would otherwise be lost when the URL is reparsed.
            if (remaining_starts_with('?') || remaining_starts_with('#')) {
                m_url.path += "%20";
            } else {
                m_url.path += ' ';
            }
        } else if (ch != eof) {
            append_run(
                m_url.path, [](char c) { return c != '?' && c != '#' && c != ' '; },
                PercentEncodeSet::C0Control);
        }
        return Step::Continue;
    }

    Step query_state() {
        int ch = c();
        if ((!has_override() && ch == '#') || ch == eof) {
            if (!m_url.query) {
                m_url.query = std::string();
            }
            auto set = is_special() ? PercentEncodeSet::SpecialQuery : PercentEncodeSet::Query;
            append_utf8_percent_encoded(*m_url.query, m_buffer, set);
            m_buffer.clear();
            if (ch == '#') {
                m_url.fragment = std::string();
                m_state = ParserState::Fragment;
            }
        } else if (ch != eof) {
            bool stop_at_fragment = !has_override();
            append_run(
                m_buffer, [stop_at_fragment](char c) { return !(stop_at_fragment && c == '#'); },
                std::nullopt);
        }
        return Step::Continue;
    }

    Step fragment_state() {
        if (c() != eof) {
            if (!m_url.fragment) {
                m_url.fragment = std::string();
            }
            append_run(
                *m_url.fragment, [](char) { return true; }, PercentEncodeSet::Fragment);
        }
        return Step::Continue;
    }

    std::string_view m_input;
    const UrlRecord* m_base;
    UrlRecord& m_url;
    std::optional<ParserState> m_state_override;
    ParserState m_state;
    bool m_special;
    std::ptrdiff_t m_pointer = 0;
    std::string m_buffer;
    bool m_at_sign_seen = false;
    bool m_inside_brackets = false;
    bool m_password_token_seen = false;
};

}  // namespace

bool basic_url_parse(std::string_view input, const UrlRecord* base, UrlRecord& url,
                     std::optional<ParserState> state_override) {
    std::string storage;
    std::string_view cleaned = preprocess_input(input, !state_override.has_value(), storage);
    return UrlParser(cleaned, base, url, state_override).run();
}

}  // namespace tallyhop::url
