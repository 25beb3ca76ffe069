#include "url/url_parser.h"

#include <algorithm>
#include <string>

#include "url/code_points.h"
#include "url/host.h"
#include "url/percent_encoding.h"

namespace tallyhop::url {
namespace {

constexpr int eof = -1;

// Return ends the parse at once and counts as success, even where a change was refused and the
// record is as before.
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

// Steps 1 to 3 of the basic URL parser: removes leading and trailing C0 controls and spaces (when
// asked) and every tab and newline; repairs ill-formed UTF-8, as the parser takes a scalar value
// string. Returns a view into input or into storage.
std::string_view preprocess_input(std::string_view input, bool trim, std::string& storage) {
    // 1.3. Without a URL given, remove leading and trailing C0 controls and spaces.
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
    // 3. Remove all ASCII tabs and newlines.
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
          // 4. The state is the state override if given, the scheme start state otherwise.
          m_state(state_override.value_or(ParserState::SchemeStart)),
          m_special(url.is_special()) {}

    // 9. Runs the state machine: after each run the pointer moves on by 1, unless it points at EOF.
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
    // Takes at least one byte even if `keep` rejects the current one. The host state relies on
    // this for a ':' inside brackets, as in "[::1]"; with an empty run the pointer would never
    // move on.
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
        // Rests on the last byte taken, since run() adds one after the step.
        m_pointer = end - 1;
    }
    // Cached: the parser asks on nearly every code point.
    bool is_special() const { return m_special; }
    // The scheme must change through here, or the cached flag would no longer match it.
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
            // Both states share a handler, which tells them apart by the override value when it
            // meets a port.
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

    // Each state's comments carry the standard's step numbers within that state.
    Step scheme_start_state() {
        if (c() != eof && is_ascii_alpha(char(c()))) {
            // 1. If c is an ASCII alpha, append it, lowercased, to buffer; state: scheme.
            m_buffer += to_ascii_lower(char(c()));
            m_state = ParserState::Scheme;
        } else if (!has_override()) {
            // 2. Otherwise, without a state override: no scheme state, pointer back by 1.
            m_state = ParserState::NoScheme;
            --m_pointer;
        } else {
            // 3. Otherwise, return failure.
            return Step::Failure;
        }
        return Step::Continue;
    }

    Step scheme_state() {
        int ch = c();
        // 1. If c is an ASCII alphanumeric, "+", "-" or ".", append it, lowercased, to buffer.
        if (ch != eof && (is_ascii_alphanumeric(char(ch)) || ch == '+' || ch == '-' || ch == '.')) {
            m_buffer += to_ascii_lower(char(ch));
            return Step::Continue;
        }
        // 2. Otherwise, if c is ":", the scheme ends.
        if (ch == ':') {
            return scheme_end();
        }
        // 3. Otherwise, without a state override: buffer emptied, no scheme state, and start over
        // from the first code point.
        if (!has_override()) {
            m_buffer.clear();
            m_state = ParserState::NoScheme;
            m_pointer = -1;  // start over from the first code point
            return Step::Continue;
        }
        // 4. Otherwise, return failure.
        return Step::Failure;
    }

    // Step 2 of the scheme state: c is ":".
    Step scheme_end() {
        // 2.1. With a state override, return when the scheme may not change so.
        if (has_override()) {
            // 2.1.1, 2.1.2. Return if one of url's scheme and buffer is special and the other not.
            if (is_special() != is_special_scheme(m_buffer)) {
                return Step::Return;
            }
            // 2.1.3. Return if url includes credentials or has a port, and buffer is "file".
            if ((m_url.includes_credentials() || m_url.port) && m_buffer == "file") {
                return Step::Return;
            }
            // 2.1.4. Return if url's scheme is "file" and its host is an empty host.
            if (m_url.scheme == "file" && m_url.host && m_url.host->empty()) {
                return Step::Return;
            }
        }
        // 2.2. Set url's scheme to buffer. (2.4, buffer emptied, is done here already.)
        set_scheme(std::move(m_buffer));
        m_buffer.clear();
        // 2.3. With a state override: a default port becomes null, and return.
        if (has_override()) {
            if (m_url.port && m_url.port == default_port(m_url.scheme)) {
                m_url.port.reset();
            }
            return Step::Return;
        }
        if (m_url.scheme == "file") {
            // 2.5. If url's scheme is "file": file state.
            m_state = ParserState::File;
        } else if (is_special() && m_base && m_base->scheme == m_url.scheme) {
            // 2.6. Otherwise, if url is special and base has its scheme: special relative or
            // authority state.
            m_state = ParserState::SpecialRelativeOrAuthority;
        } else if (is_special()) {
            // 2.7. Otherwise, if url is special: special authority slashes state.
            m_state = ParserState::SpecialAuthoritySlashes;
        } else if (remaining_starts_with('/')) {
            // 2.8. Otherwise, if remaining starts with "/": path or authority state, pointer on
            // by 1.
            m_state = ParserState::PathOrAuthority;
            ++m_pointer;
        } else {
            // 2.9. Otherwise, url's path is the empty string; state: opaque path.
            m_url.path.clear();
            m_url.opaque_path = true;
            m_state = ParserState::OpaquePath;
        }
        return Step::Continue;
    }

    Step no_scheme_state() {
        // 1. If base is null, or has an opaque path and c is not "#", return failure.
        if (m_base == nullptr || (m_base->opaque_path && c() != '#')) {
            return Step::Failure;
        }
        if (m_base->opaque_path) {
            // 2. Otherwise, if base has an opaque path (and c is "#"): url takes base's scheme,
            // path and query, an empty fragment; state: fragment.
            set_scheme(m_base->scheme);
            m_url.path = m_base->path;
            m_url.opaque_path = true;
            m_url.query = m_base->query;
            m_url.fragment = std::string();
            m_state = ParserState::Fragment;
        } else if (m_base->scheme != "file") {
            // 3. Otherwise, if base's scheme is not "file": relative state, pointer back by 1.
            m_state = ParserState::Relative;
            --m_pointer;
        } else {
            // 4. Otherwise: file state, pointer back by 1.
            m_state = ParserState::File;
            --m_pointer;
        }
        return Step::Continue;
    }

    // Only two slashes start a new authority here. With one or none the input stays relative to
    // the base, and the step back lets the relative state read this byte.
    Step special_relative_or_authority_state() {
        if (c() == '/' && remaining_starts_with('/')) {
            // 1. If c is "/" and remaining starts with "/": special authority ignore slashes
            // state, pointer on by 1.
            m_state = ParserState::SpecialAuthorityIgnoreSlashes;
            ++m_pointer;
        } else {
            // 2. Otherwise: relative state, pointer back by 1.
            m_state = ParserState::Relative;
            --m_pointer;
        }
        return Step::Continue;
    }

    Step path_or_authority_state() {
        if (c() == '/') {
            // 1. If c is "/": authority state.
            m_state = ParserState::Authority;
        } else {
            // 2. Otherwise: path state, pointer back by 1.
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
        // 2. Set url's scheme to base's scheme.
        set_scheme(m_base->scheme);
        // 3, 4. If c is "/", or url is special and c is "\": relative slash state.
        if (c() == '/' || is_special_backslash()) {
            m_state = ParserState::RelativeSlash;
            return Step::Continue;
        }
        // 5.1. Otherwise, url takes base's username, password, host, port, path and query.
        copy_base_authority();
        m_url.path = m_base->path;
        m_url.query = m_base->query;
        if (c() == '?') {
            // 5.2. If c is "?": the query is the empty string; state: query.
            m_url.query = std::string();
            m_state = ParserState::Query;
        } else if (c() == '#') {
            // 5.3. Otherwise, if c is "#": the fragment is the empty string; state: fragment.
            m_url.fragment = std::string();
            m_state = ParserState::Fragment;
        } else if (c() != eof) {
            // 5.4. Otherwise, if c is not EOF: query null, path shortened, path state, pointer
            // back by 1.
            m_url.query.reset();
            m_url.shorten_path();
            m_state = ParserState::Path;
            --m_pointer;
        }
        return Step::Continue;
    }

    // A second slash means a new authority, as in "//h/p". A single one, as in "/p", keeps the
    // base's authority but takes nothing of its path.
    Step relative_slash_state() {
        if (is_special() && (c() == '/' || c() == '\\')) {
            // 1. If url is special and c is "/" or "\": special authority ignore slashes state.
            m_state = ParserState::SpecialAuthorityIgnoreSlashes;
        } else if (c() == '/') {
            // 2. Otherwise, if c is "/": authority state.
            m_state = ParserState::Authority;
        } else {
            // 3. Otherwise, url takes base's username, password, host and port; path state,
            // pointer back by 1.
            copy_base_authority();
            m_state = ParserState::Path;
            --m_pointer;
        }
        return Step::Continue;
    }

    Step special_authority_slashes_state() {
        // 1, 2. Either way the state is special authority ignore slashes.
        m_state = ParserState::SpecialAuthorityIgnoreSlashes;
        if (c() == '/' && remaining_starts_with('/')) {
            // 1. If c is "/" and remaining starts with "/": pointer on by 1.
            ++m_pointer;
        } else {
            // 2. Otherwise: pointer back by 1.
            --m_pointer;
        }
        return Step::Continue;
    }

    Step special_authority_ignore_slashes_state() {
        // 1. If c is neither "/" nor "\": authority state, pointer back by 1.
        if (c() != '/' && c() != '\\') {
            m_state = ParserState::Authority;
            --m_pointer;
        }
        return Step::Continue;
    }

    Step authority_state() {
        int ch = c();
        if (ch == '@') {
            // 1. If c is "@":
            // 1.2. If atSignSeen is true, prepend "%40" to buffer.
            if (m_at_sign_seen) {
                m_buffer.insert(0, "%40");
            }
            // 1.3. Set atSignSeen to true.
            m_at_sign_seen = true;
            // 1.4. For each code point in buffer:
            for (char code_unit : m_buffer) {
                // 1.4.1. The first ":" sets passwordTokenSeen and is skipped.
                if (code_unit == ':' && !m_password_token_seen) {
                    m_password_token_seen = true;
                    continue;
                }
                // 1.4.2-1.4.4. Percent-encode it with the userinfo set and append it to the
                // password once passwordTokenSeen, to the username before.
                std::string& target = m_password_token_seen ? m_url.password : m_url.username;
                append_percent_encoded(target, code_unit, PercentEncodeSet::Userinfo);
            }
            // 1.5. Set buffer to the empty string.
            m_buffer.clear();
        } else if (ch == eof || ch == '/' || ch == '?' || ch == '#' || is_special_backslash()) {
            // 2. Otherwise, if c is EOF, "/", "?" or "#", or url is special and c is "\":
            // 2.1. If atSignSeen is true and buffer is empty, return failure.
            if (m_at_sign_seen && m_buffer.empty()) {
                return Step::Failure;
            }
            // 2.2. Pointer back by buffer's length + 1, buffer emptied; state: host.
            m_pointer -= static_cast<std::ptrdiff_t>(m_buffer.size()) + 1;
            m_buffer.clear();
            m_state = ParserState::Host;
        } else {
            // 3. Otherwise, append c to buffer (and the code points after it that step 3 would
            // take too).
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

    // Host parsing buffer with "url is not special", and on success: url's host, buffer emptied.
    bool set_host_from_buffer() {
        auto host = parse_host(m_buffer, !is_special());
        if (!host) {
            return false;
        }
        m_url.host = serialize_host(*host);
        m_buffer.clear();
        return true;
    }

    // The host state and the hostname state.
    Step host_state() {
        int ch = c();
        if (has_override() && m_url.scheme == "file") {
            // 1. With a state override and url's scheme "file": pointer back by 1; state: file
            // host.
            --m_pointer;
            m_state = ParserState::FileHost;
        } else if (ch == ':' && !m_inside_brackets) {
            // 2. Otherwise, if c is ":" and insideBrackets is false:
            // 2.1. If buffer is empty, return failure.
            if (m_buffer.empty()) {
                return Step::Failure;
            }
            // 2.2. If the state override is the hostname state, return failure.
            if (m_state_override == ParserState::Hostname) {
                return Step::Failure;
            }
            // 2.3-2.5. Host parse buffer; on failure return failure, else url's host is the
            // host, buffer is emptied; state: port.
            if (!set_host_from_buffer()) {
                return Step::Failure;
            }
            m_state = ParserState::Port;
        } else if (ch == eof || ch == '/' || ch == '?' || ch == '#' || is_special_backslash()) {
            // 3. Otherwise, if c is EOF, "/", "?" or "#", or url is special and c is "\":
            // pointer back by 1, and:
            --m_pointer;
            // 3.1. If url is special and buffer is empty, return failure.
            if (is_special() && m_buffer.empty()) {
                return Step::Failure;
            }
            // 3.2. Otherwise, with a state override, an empty buffer and credentials or a port,
            // return failure.
            if (has_override() && m_buffer.empty() &&
                (m_url.includes_credentials() || m_url.port)) {
                return Step::Failure;
            }
            // 3.3-3.5. Host parse buffer; on failure return failure, else url's host is the
            // host, buffer is emptied; state: path start.
            if (!set_host_from_buffer()) {
                return Step::Failure;
            }
            m_state = ParserState::PathStart;
            // 3.6. With a state override, return.
            if (has_override()) {
                return Step::Return;
            }
        } else if (ch == '[' || ch == ']') {
            // 4.1, 4.2. "[" sets insideBrackets, "]" clears it; 4.3. append c to buffer.
            m_inside_brackets = ch == '[';
            m_buffer += char(ch);
        } else {
            // 4.3. Otherwise, append c to buffer (and the code points after it that step 4
            // would take without touching insideBrackets).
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
        // 1. If c is an ASCII digit, append c to buffer.
        if (ch != eof && is_ascii_digit(char(ch))) {
            m_buffer += char(ch);
            return Step::Continue;
        }
        // 2. Otherwise, if c is EOF, "/", "?" or "#", or url is special and c is "\", or there is
        // a state override:
        if (ch == eof || ch == '/' || ch == '?' || ch == '#' || is_special_backslash() ||
            has_override()) {
            // 2.1. If buffer is not empty:
            if (!m_buffer.empty()) {
                // 2.1.1, 2.1.2. The port is buffer read in decimal; above 65535, return failure.
                std::uint32_t port = 0;
                for (char digit : m_buffer) {
                    port = port * 10 + std::uint32_t(digit - '0');
                    if (port > 65535) {
                        return Step::Failure;
                    }
                }
                // 2.1.3. url's port is null if it is the scheme's default port, else the port.
                if (default_port(m_url.scheme) == port) {
                    m_url.port.reset();
                } else {
                    m_url.port = static_cast<std::uint16_t>(port);
                }
                // 2.1.4. Set buffer to the empty string.
                m_buffer.clear();
                // 2.1.5. With a state override, return.
                if (has_override()) {
                    return Step::Return;
                }
            }
            // 2.2. With a state override, return failure.
            if (has_override()) {
                return Step::Failure;
            }
            // 2.3. State: path start, pointer back by 1.
            m_state = ParserState::PathStart;
            --m_pointer;
            return Step::Continue;
        }
        // 3. Otherwise, return failure.
        return Step::Failure;
    }

    // Unlike remaining(), this includes the current byte, which the drive letter tests need.
    std::string_view input_from_pointer() const {
        return m_pointer >= size() ? std::string_view{} : m_input.substr(std::size_t(m_pointer));
    }

    Step file_state() {
        // 1. Set url's scheme to "file".
        set_scheme("file");
        // 2. Set url's host to the empty string.
        m_url.host = std::string();
        int ch = c();
        if (ch == '/' || ch == '\\') {
            // 3. If c is "/" or "\": file slash state.
            m_state = ParserState::FileSlash;
        } else if (m_base && m_base->scheme == "file") {
            // 4. Otherwise, if base's scheme is "file":
            // 4.1. url takes base's host, path and query.
            m_url.host = m_base->host;
            m_url.path = m_base->path;
            m_url.query = m_base->query;
            if (ch == '?') {
                // 4.2. If c is "?": the query is the empty string; state: query.
                m_url.query = std::string();
                m_state = ParserState::Query;
            } else if (ch == '#') {
                // 4.3. Otherwise, if c is "#": the fragment is the empty string; state: fragment.
                m_url.fragment = std::string();
                m_state = ParserState::Fragment;
            } else if (ch != eof) {
                // 4.4. Otherwise, if c is not EOF:
                // 4.4.1. Set url's query to null.
                m_url.query.reset();
                if (!starts_with_windows_drive_letter(input_from_pointer())) {
                    // 4.4.2. Unless the rest of input starts with a Windows drive letter,
                    // shorten url's path.
                    m_url.shorten_path();
                } else {
                    // 4.4.3. Otherwise, url's path is empty.
                    m_url.path.clear();
                }
                // 4.4.4. State: path, pointer back by 1.
                m_state = ParserState::Path;
                --m_pointer;
            }
        } else {
            // 5. Otherwise: path state, pointer back by 1.
            m_state = ParserState::Path;
            --m_pointer;
        }
        return Step::Continue;
    }

    Step file_slash_state() {
        // 1. If c is "/" or "\": file host state.
        if (c() == '/' || c() == '\\') {
            m_state = ParserState::FileHost;
            return Step::Continue;
        }
        // 2.1. Otherwise, if base's scheme is "file":
        if (m_base && m_base->scheme == "file") {
            // 2.1.1. Set url's host to base's host.
            m_url.host = m_base->host;
            // 2.1.2. Unless the rest of input starts with a Windows drive letter, a normalized
            // drive letter that starts base's path starts url's path too.
            if (!starts_with_windows_drive_letter(input_from_pointer()) &&
                is_normalized_windows_drive_letter(m_base->first_path_segment())) {
                m_url.append_path_segment(m_base->first_path_segment());
            }
        }
        // 2.2. State: path, pointer back by 1.
        m_state = ParserState::Path;
        --m_pointer;
        return Step::Continue;
    }

    Step file_host_state() {
        int ch = c();
        // 2. If c is not EOF, "/", "\", "?" or "#": append c to buffer.
        if (ch != eof && ch != '/' && ch != '\\' && ch != '?' && ch != '#') {
            m_buffer += char(ch);
            return Step::Continue;
        }
        // 1. Otherwise, pointer back by 1, and:
        --m_pointer;
        if (!has_override() && is_windows_drive_letter(m_buffer)) {
            // 1.1. Without a state override, a buffer that is a Windows drive letter: path state.
            // The buffer is kept: the path state takes it as the first segment.
            m_state = ParserState::Path;
        } else if (m_buffer.empty()) {
            // 1.2. Otherwise, if buffer is empty: url's host is the empty string; with a state
            // override, return; state: path start.
            m_url.host = std::string();
            if (has_override()) {
                return Step::Return;
            }
            m_state = ParserState::PathStart;
        } else {
            // 1.3. Otherwise:
            // 1.3.1, 1.3.2. Host parse buffer; on failure, return failure.
            auto host = parse_host(m_buffer, !is_special());
            if (!host) {
                return Step::Failure;
            }
            // 1.3.3. "localhost" becomes the empty string.
            std::string serialized = serialize_host(*host);
            if (serialized == "localhost") {
                serialized.clear();
            }
            // 1.3.4. Set url's host to host.
            m_url.host = std::move(serialized);
            // 1.3.5. With a state override, return.
            if (has_override()) {
                return Step::Return;
            }
            // 1.3.6. Buffer emptied; state: path start.
            m_buffer.clear();
            m_state = ParserState::PathStart;
        }
        return Step::Continue;
    }

    Step path_start_state() {
        int ch = c();
        if (is_special()) {
            // 1. If url is special: path state, and pointer back by 1 unless c is "/" or "\".
            m_state = ParserState::Path;
            if (ch != '/' && ch != '\\') {
                --m_pointer;
            }
        } else if (!has_override() && ch == '?') {
            // 2. Otherwise, without a state override and c "?": empty query; state: query.
            m_url.query = std::string();
            m_state = ParserState::Query;
        } else if (!has_override() && ch == '#') {
            // 3. Otherwise, without a state override and c "#": empty fragment; state: fragment.
            m_url.fragment = std::string();
            m_state = ParserState::Fragment;
        } else if (ch != eof) {
            // 4. Otherwise, if c is not EOF: path state, and pointer back by 1 unless c is "/".
            m_state = ParserState::Path;
            if (ch != '/') {
                --m_pointer;
            }
        } else if (has_override() && !m_url.host) {
            // 5. Otherwise, with a state override and a null host, append "" to url's path.
            m_url.append_path_segment("");
        }
        return Step::Continue;
    }

    Step path_state() {
        int ch = c();
        bool slash = ch == '/' || is_special_backslash();
        // 1. If c is EOF or "/", or url is special and c is "\", or without a state override c
        // is "?" or "#":
        if (ch == eof || slash || (!has_override() && (ch == '?' || ch == '#'))) {
            // 1.2-1.5. The buffer ends a segment.
            end_path_segment(slash);
            // 1.6. If c is "?": empty query; state: query.
            if (ch == '?') {
                m_url.query = std::string();
                m_state = ParserState::Query;
            }
            // 1.7. If c is "#": empty fragment; state: fragment.
            if (ch == '#') {
                m_url.fragment = std::string();
                m_state = ParserState::Fragment;
            }
        } else {
            // 2.3. Otherwise, UTF-8 percent-encode c with the path percent-encode set and append
            // it to buffer (and the code points after it that step 2 would take too).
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

    // Steps 1.2 to 1.5 of the path state; slash: c is "/", or url is special and c is "\".
    void end_path_segment(bool slash) {
        if (is_double_dot_segment(m_buffer)) {
            // 1.2. A double-dot segment shortens url's path, and appends "" unless c is a slash.
            m_url.shorten_path();
            if (!slash) {
                m_url.append_path_segment("");
            }
        } else if (is_single_dot_segment(m_buffer) && !slash) {
            // 1.3. Otherwise, a single-dot segment appends "" unless c is a slash.
            m_url.append_path_segment("");
        } else if (!is_single_dot_segment(m_buffer)) {
            // 1.4. Otherwise, unless buffer is a single-dot segment:
            // 1.4.1. The first segment of a file URL that is a Windows drive letter takes ":".
            if (m_url.scheme == "file" && m_url.path_is_empty() &&
                is_windows_drive_letter(m_buffer)) {
                m_buffer[1] = ':';
            }
            // 1.4.2. Append buffer to url's path.
            m_url.append_path_segment(m_buffer);
        }
        // 1.5. Set buffer to the empty string.
        m_buffer.clear();
    }

    Step opaque_path_state() {
        int ch = c();
        if (ch == '?') {
            // 1. If c is "?": empty query; state: query.
            m_url.query = std::string();
            m_state = ParserState::Query;
        } else if (ch == '#') {
            // 2. Otherwise, if c is "#": empty fragment; state: fragment.
            m_url.fragment = std::string();
            m_state = ParserState::Fragment;
        } else if (ch == ' ') {
            // 3. Otherwise, if c is a space: 3.2. "%20" if remaining starts with "?" or "#",
            // 3.3. otherwise a space, appended to url's path. A space there would otherwise be
            // lost when the URL is reparsed.
            if (remaining_starts_with('?') || remaining_starts_with('#')) {
                m_url.path += "%20";
            } else {
                m_url.path += ' ';
            }
        } else if (ch != eof) {
            // 4.3. Otherwise, if c is not EOF, UTF-8 percent-encode c with the C0 control
            // percent-encode set and append it to url's path (and the code points after it that
            // step 4 would take too).
            append_run(
                m_url.path, [](char c) { return c != '?' && c != '#' && c != ' '; },
                PercentEncodeSet::C0Control);
        }
        return Step::Continue;
    }

    Step query_state() {
        // 1. The encoding is always UTF-8 here.
        int ch = c();
        // 2. If, without a state override, c is "#", or c is EOF:
        if ((!has_override() && ch == '#') || ch == eof) {
            if (!m_url.query) {
                m_url.query = std::string();
            }
            // 2.1, 2.2. Percent-encode buffer with the special-query set if url is special, the
            // query set otherwise, and append it to url's query.
            auto set = is_special() ? PercentEncodeSet::SpecialQuery : PercentEncodeSet::Query;
            append_utf8_percent_encoded(*m_url.query, m_buffer, set);
            // 2.3. Set buffer to the empty string.
            m_buffer.clear();
            // 2.4. If c is "#": empty fragment; state: fragment.
            if (ch == '#') {
                m_url.fragment = std::string();
                m_state = ParserState::Fragment;
            }
        } else if (ch != eof) {
            // 3.3. Otherwise, if c is not EOF, append c to buffer (and the code points after it
            // that step 3 would take too).
            bool stop_at_fragment = !has_override();
            append_run(
                m_buffer, [stop_at_fragment](char c) { return !(stop_at_fragment && c == '#'); },
                std::nullopt);
        }
        return Step::Continue;
    }

    Step fragment_state() {
        // 1. If c is not EOF:
        if (c() != eof) {
            if (!m_url.fragment) {
                m_url.fragment = std::string();
            }
            // 1.3. UTF-8 percent-encode c with the fragment percent-encode set and append it to
            // url's fragment (and every code point after it).
            append_run(
                *m_url.fragment, [](char) { return true; }, PercentEncodeSet::Fragment);
        }
        return Step::Continue;
    }

    std::string_view m_input;
    // Null when there is no base. The relative states read it unchecked, because the transitions
    // into them require one.
    const UrlRecord* m_base;
    UrlRecord& m_url;
    std::optional<ParserState> m_state_override;
    ParserState m_state;
    bool m_special;
    // Signed, because stepping back from index 0 gives -1 until run() adds one.
    std::ptrdiff_t m_pointer = 0;
    // States expect it empty when a new component begins. The exception is a drive letter found in
    // the file host state, which the path state takes over.
    std::string m_buffer;
    bool m_at_sign_seen = false;
    // True between '[' and ']' in a host, where ':' does not start a port.
    bool m_inside_brackets = false;
    bool m_password_token_seen = false;
};

}  // namespace

bool basic_url_parse(std::string_view input, const UrlRecord* base, UrlRecord& url,
                     std::optional<ParserState> state_override) {
    // Must live until run() has returned, since the cleaned view may point into it.
    std::string storage;
    // Outer spaces and control characters are trimmed only without an override; tabs and newlines
    // are removed in both cases.
    std::string_view cleaned = preprocess_input(input, !state_override.has_value(), storage);
    return UrlParser(cleaned, base, url, state_override).run();
}

}  // namespace tallyhop::url
