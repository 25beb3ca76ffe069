/*
 * Reads one scope entry from JSON into either a URL or a path alternative, and answers whether a
 * URL entry covers a call. URL patterns are compiled here, so a bad one fails on reading; a path
 * is kept as text.
 */
#include "services/opener/opener_scope_entry.h"

namespace tallyhop::services::opener {
namespace {

constexpr const char* malformed_message =
    "malformed opener scope entry: expected an object with a text \"url\" or \"path\" and an "
    "optional \"app\" (true, false or an application name)";

// Null when the key is absent. The pointer refers into `object` and is valid only as long as that
// is.
const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

}  // namespace

Result<OpenerScopeEntry> OpenerScopeEntry::from_json(const nlohmann::json& value) {
    if (!value.is_object()) {
        return make_error(malformed_message);
    }
    auto app = AppRule::from_json(member(value, "app"));
    if (!app) {
        return make_error(malformed_message);
    }
    // A "url" that is not text is passed over, so a text "path" beside it still counts.
    if (const auto* url = member(value, "url"); url && url->is_string()) {
        auto pattern = GlobPattern::compile(url->get_ref<const std::string&>());
        if (!pattern) {
            return make_error("invalid url pattern in the opener scope " + url->dump() + ": " +
                              pattern.error().message);
        }
        return OpenerScopeEntry(UrlScopeEntry{std::move(pattern).value(), *app});
    }
    if (const auto* path = member(value, "path"); path && path->is_string()) {
        return OpenerScopeEntry(PathScopeEntry{path->get<std::string>(), *app});
    }
    return make_error(malformed_message);
}

bool OpenerScopeEntry::matches_url(const std::string& url,
                                   const std::optional<std::string>& with) const {
    const auto* entry = url_entry();
    // A path entry has no url_entry and so never matches.
    return entry && entry->pattern.matches(url) && entry->app.accepts(with);
}

}  // namespace tallyhop::services::opener
