/*
 * Builds URL patterns from a constructor string or from separate components, and matches URLs
 * against them one component at a time. The string form of create() parses its text into an init
 * and hands it to the init form, which normalizes it, fills the gaps and compiles eight components
 * in order. The protocol must be compiled before the pathname, because the compiled protocol
 * decides how the pathname is treated. On the matching side, the exec() overloads reduce their
 * input to eight strings in an Inputs, and match() runs each string through its compiled
 * component. A pattern that cannot be built gives an error, while input that cannot be parsed or
 * processed simply does not match.
 */
#include "url/url_pattern.h"

#include "url/code_points.h"
#include "url/url_pattern_canonicalize.h"
#include "url/url_pattern_init.h"
#include "url/url_record.h"

namespace tallyhop::url {
namespace {

// Looks only at the first two bytes, since the hostname is still pattern text here. "[::1]"
// counts, and so do "{[::1]}" and "\[::1]", where the bracket follows a group opening or an
// escape. A lone "[" is too short and gives false.
bool hostname_pattern_is_an_ipv6_address(std::string_view input) {
    if (input.size() < 2) {
        return false;
    }
    if (input[0] == '[') {
        return true;
    }
    return (input[0] == '{' || input[0] == '\\') && input[1] == '[';
}

std::string well_formed(std::string_view text) {
    return is_valid_utf8(text) ? std::string(text) : repair_utf8(text);
}

// Repairs each member that is present and leaves an absent one absent. The difference matters to
// create(), which turns a missing component into "*" but keeps an empty one as empty.
UrlPatternInit well_formed(const UrlPatternInit& init) {
    UrlPatternInit result;
    auto copy = [](const std::optional<std::string>& from, std::optional<std::string>& to) {
        if (from) {
            to = well_formed(*from);
        }
    };
    copy(init.protocol, result.protocol);
    copy(init.username, result.username);
    copy(init.password, result.password);
    copy(init.hostname, result.hostname);
    copy(init.port, result.port);
    copy(init.pathname, result.pathname);
    copy(init.search, result.search);
    copy(init.hash, result.hash);
    copy(init.base_url, result.base_url);
    return result;
}

}  // namespace

Result<UrlPattern> UrlPattern::create(std::string_view pattern,
                                      std::optional<std::string_view> base_url,
                                      UrlPatternOptions options) {
    std::string input = well_formed(pattern);
    // Create, step 2.1: init is the constructor string parsed.
    UrlPatternInit init = TRY(parse_constructor_string(input));
    // 2.2. Without a base URL, init must have a protocol.
    if (!base_url && !init.protocol) {
        return make_error("a relative URL pattern needs a base URL: " + input);
    }
    // 2.3. A base URL goes into init.
    if (base_url) {
        // The base URL is copied in without repair because the init overload called below repairs
        // every member, this one included.
        init.base_url = std::string(*base_url);
    }
    return create(init, options);
}

Result<UrlPattern> UrlPattern::create(const UrlPatternInit& input, UrlPatternOptions options) {
    // Create, step 4: init processed as a pattern.
    UrlPatternInit init = TRY(process_url_pattern_init(well_formed(input), InitType::Pattern, {}));
    // 5. A component missing from it is "*".
    for (auto* component : {&init.protocol, &init.username, &init.password, &init.hostname,
                            &init.port, &init.pathname, &init.search, &init.hash}) {
        // Only an absent component becomes "*"; an empty string stays and is compiled as an empty
        // pattern. After this loop all eight hold a value, which the dereferences below rely on.
        if (!*component) {
            *component = "*";
        }
    }
    // 6. A special scheme's default port is the empty string.
    if (is_special_scheme(*init.protocol) && default_port(*init.protocol) &&
        *init.port == std::to_string(*default_port(*init.protocol))) {
        // Protocol "https" with port "443" ends up with an empty port pattern, while "8443" is
        // kept. The comparison is on text, so the port has to be spelled exactly as std::to_string
        // writes the number. The check that a default port exists comes before its dereference,
        // since a special scheme such as "file" has none.
        init.port = std::string();
    }
    UrlPattern pattern;
    // A TRY inside the lambda returns from the lambda only, so each call below needs its own TRY
    // to make create() fail as well.
    auto compile = [](UrlPatternComponent& into, const std::string& value,
                      const EncodingCallback& callback,
                      const PatternOptions& compile_options) -> Result<void> {
        into = TRY(UrlPatternComponent::compile(value, callback, compile_options));
        return {};
    };
    // 8-10. Protocol, username and password, with the default options.
    TRY(compile(pattern.m_protocol, *init.protocol, canonicalize_protocol, default_options()));
    TRY(compile(pattern.m_username, *init.username, canonicalize_username, default_options()));
    TRY(compile(pattern.m_password, *init.password, canonicalize_password, default_options()));
    // 11, 12. The hostname, canonicalized as an IPv6 address if it is one, with the hostname
    // options.
    bool ipv6 = hostname_pattern_is_an_ipv6_address(*init.hostname);
    TRY(compile(pattern.m_hostname, *init.hostname,
                ipv6 ? EncodingCallback(canonicalize_ipv6_hostname)
                     : EncodingCallback(canonicalize_hostname),
                hostname_options()));
    // 13. The port, with the default options.
    TRY(compile(
        pattern.m_port, *init.port, [](std::string_view port) { return canonicalize_port(port); },
        default_options()));
    // 14. compileOptions: the default options, with the pattern's ignore case.
    PatternOptions compile_options = default_options();
    // The caller's ignore_case reaches just the pathname, search and hash. The components compiled
    // above never see it.
    compile_options.ignore_case = options.ignore_case;
    // 15. With a protocol that matches a special scheme, the pathname takes the pathname options
    // (with ignore case); 16. otherwise it is an opaque pathname, with compileOptions.
    if (pattern.m_protocol.matches_a_special_scheme()) {
        // A separate options value is needed because the pathname options differ from
        // compile_options, so ignore_case has to be set again here.
        PatternOptions path_options = pathname_options();
        path_options.ignore_case = options.ignore_case;
        TRY(compile(pattern.m_pathname, *init.pathname, canonicalize_pathname, path_options));
    } else {
        TRY(compile(pattern.m_pathname, *init.pathname, canonicalize_opaque_pathname,
                    compile_options));
    }
    // 17, 18. Search and hash, with compileOptions.
    TRY(compile(pattern.m_search, *init.search, canonicalize_search, compile_options));
    TRY(compile(pattern.m_hash, *init.hash, canonicalize_hash, compile_options));
    return pattern;
}

bool UrlPattern::has_regexp_groups() const {
    for (const UrlPatternComponent* component : {&m_protocol, &m_username, &m_password, &m_hostname,
                                                 &m_port, &m_pathname, &m_search, &m_hash}) {
        if (component->has_regexp_groups) {
            return true;
        }
    }
    return false;
}

// Pairs each compiled component with its input string and the result slot it fills. The table
// holds pointers into inputs and result, so it must not outlive this call.
std::optional<UrlPatternResult> UrlPattern::match(const Inputs& inputs) const {
    UrlPatternResult result;
    const std::pair<const UrlPatternComponent*,
                    std::pair<const std::string*, UrlPatternComponentResult*>>
        components[] = {
            {&m_protocol, {&inputs.protocol, &result.protocol}},
            {&m_username, {&inputs.username, &result.username}},
            {&m_password, {&inputs.password, &result.password}},
            {&m_hostname, {&inputs.hostname, &result.hostname}},
            {&m_port, {&inputs.port, &result.port}},
            {&m_pathname, {&inputs.pathname, &result.pathname}},
            {&m_search, {&inputs.search, &result.search}},
            {&m_hash, {&inputs.hash, &result.hash}},
        };
    for (const auto& [component, io] : components) {
        auto matched = component->match(*io.first);
        if (!matched) {
            // The first component that does not match ends the work, and the slots already filled
            // are dropped with the local result.
            return std::nullopt;
        }
        *io.second = std::move(*matched);
    }
    return result;
}

// Maps a URL's parts to pattern component names: the scheme feeds protocol, the query feeds search
// and the fragment feeds hash. Both exec(const Url&) and may_match() go through here, so they
// judge the same strings.
UrlPattern::Inputs UrlPattern::inputs_of(const Url& url) {
    Inputs inputs;
    inputs.protocol = url.scheme();
    inputs.username = url.username();
    inputs.password = url.password();
    inputs.hostname = url.hostname();
    inputs.port = url.port();
    inputs.pathname = url.pathname();
    inputs.search = url.query();
    inputs.hash = url.fragment();
    return inputs;
}

std::optional<UrlPatternResult> UrlPattern::exec(const Url& url) const {
    return match(inputs_of(url));
}

bool UrlPattern::may_match(const Url& url) const {
    const Inputs inputs = inputs_of(url);
    // Every component has to pass, so one that ran out of steps does not decide the answer alone:
    // a different component that returns false still rules the URL out.
    return m_protocol.may_match(inputs.protocol) && m_username.may_match(inputs.username) &&
           m_password.may_match(inputs.password) && m_hostname.may_match(inputs.hostname) &&
           m_port.may_match(inputs.port) && m_pathname.may_match(inputs.pathname) &&
           m_search.may_match(inputs.search) && m_hash.may_match(inputs.hash);
}

std::optional<UrlPatternResult> UrlPattern::exec(std::string_view input,
                                                 std::optional<std::string_view> base_url) const {
    std::optional<Url> base;
    if (base_url) {
        auto parsed_base = parse(*base_url);
        if (!parsed_base) {
            // A base that does not parse means no match, even when the input is an absolute URL
            // that would not need it.
            return std::nullopt;
        }
        base = std::move(*parsed_base);
    }
    // The pointer refers to the local optional, which lives until the function returns. Without a
    // base it is null.
    auto url = parse(input, base ? &*base : nullptr);
    if (!url) {
        return std::nullopt;
    }
    return exec(*url);
}

std::optional<UrlPatternResult> UrlPattern::exec(const UrlPatternInit& input) const {
    // Missing parts are treated differently from create(): there they become "*", here the
    // defaults are empty strings, so input that lacks a part is matched as empty text and not as a
    // wildcard.
    UrlPatternInit defaults;
    defaults.protocol = defaults.username = defaults.password = defaults.hostname = defaults.port =
        defaults.pathname = defaults.search = defaults.hash = std::string();
    auto applied = process_url_pattern_init(well_formed(input), InitType::Url, defaults);
    if (!applied) {
        return std::nullopt;
    }
    Inputs inputs;
    // value_or covers a component that is still absent after processing, giving match() an empty
    // string for it.
    inputs.protocol = applied->protocol.value_or("");
    inputs.username = applied->username.value_or("");
    inputs.password = applied->password.value_or("");
    inputs.hostname = applied->hostname.value_or("");
    inputs.port = applied->port.value_or("");
    inputs.pathname = applied->pathname.value_or("");
    inputs.search = applied->search.value_or("");
    inputs.hash = applied->hash.value_or("");
    return match(inputs);
}

}  // namespace tallyhop::url
