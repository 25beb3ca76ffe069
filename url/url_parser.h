// The basic URL parser: a state machine over the input, one state per value of ParserState.
#pragma once

#include <optional>
#include <string_view>

#include "url/url_record.h"

namespace tallyhop::url {

enum class ParserState {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Hostname,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
};

// Parses input into url (a fresh record when there is no state override). With a state
// override, url is the URL being modified and parsing starts in that state. Returns false on
// failure; url is then in an unspecified state.
bool basic_url_parse(std::string_view input, const UrlRecord* base, UrlRecord& url,
                     std::optional<ParserState> state_override = std::nullopt);

// What parse() gives, always through the state machine: parse() takes the common shapes a
// shorter way, and tests compare the two.
Result<Url> parse_with_state_machine(std::string_view input, const Url* base = nullptr);

}  // namespace tallyhop::url
