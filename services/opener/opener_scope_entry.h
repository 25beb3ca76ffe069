// One scope entry of the opener: a URL entry (a wildcard pattern over the URL text) or a path entry
// (a path pattern that may begin with a base-directory variable), each with its AppRule.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "base/glob.h"
#include "base/result.h"
#include "services/opener/app_rule.h"

namespace tallyhop::services::opener {

struct UrlScopeEntry {
    GlobPattern pattern;  // compiled when the entry is read
    AppRule app;
};

struct PathScopeEntry {
    // As written; a leading "$VARIABLE" component is resolved when a call needs the entry.
    std::string path;
    AppRule app;
};

class OpenerScopeEntry {
public:
    // Read as a URL entry first, then as a path entry; an object that fits neither is malformed.
    static Result<OpenerScopeEntry> from_json(const nlohmann::json& value);

    const UrlScopeEntry* url_entry() const { return std::get_if<UrlScopeEntry>(&m_entry); }
    const PathScopeEntry* path_entry() const { return std::get_if<PathScopeEntry>(&m_entry); }

    // A URL entry whose pattern matches the whole text and whose rule accepts `with`.
    bool matches_url(const std::string& url, const std::optional<std::string>& with) const;

private:
    explicit OpenerScopeEntry(std::variant<UrlScopeEntry, PathScopeEntry> entry)
        : m_entry(std::move(entry)) {}

    std::variant<UrlScopeEntry, PathScopeEntry> m_entry;
};

}  // namespace tallyhop::services::opener
