// shell-probe catalogue: the built-in permission catalogue as JSON, plugin keys and permission
// identifiers in their stored (byte) order.
#include <cstdio>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/capability_data.h"
#include "probe.h"

namespace tallyhop::probe {
namespace {

using Json = nlohmann::ordered_json;

// Keeps an absent list apart from an empty one: no value gives null, while a present list without
// entries gives [].
Json optional_list(const std::optional<std::vector<nlohmann::json>>& entries) {
    if (!entries) {
        return nullptr;
    }
    Json list = Json::array();
    for (const auto& entry : *entries) {
        // The stored entries are plain nlohmann::json and the output is ordered_json, two distinct
        // types, so each entry is converted by dumping it to text and parsing that. Keys inside an
        // entry come out in the sorted order plain json keeps them in.
        list.push_back(Json::parse(entry.dump()));
    }
    return list;
}

Json permission_json(const config::PermissionEntry& entry) {
    Json out;
    // A braced list whose elements are all pairs starting with a string becomes a JSON object, so
    // this gives {"allow": ..., "deny": ...} and not nested arrays.
    out["commands"] = {{"allow", entry.allowed_commands}, {"deny", entry.denied_commands}};
    out["scope"] = {{"allow", optional_list(entry.scope_allow)},
                    {"deny", optional_list(entry.scope_deny)}};
    out["description"] = entry.description ? Json(*entry.description) : Json(nullptr);
    return out;
}

// A plugin without a default group gets null here, so its "default" key is still present in the
// output.
Json group_json(const std::optional<config::PermissionGroup>& group) {
    if (!group) {
        return nullptr;
    }
    return {{"identifier", group->identifier},
            {"description", group->description},
            {"members", group->members}};
}

int catalogue(const Arguments& arguments) {
    if (!arguments.empty()) {
        std::fputs("usage: shell-probe catalogue\n", stderr);
        return 2;
    }
    const auto data = config::CapabilityData::shipped();
    Json keys = Json::object();
    std::size_t total = 0;
    for (const auto& [key, plugin] : data.catalogue()) {
        Json permissions = Json::object();
        for (const auto& [id, entry] : plugin.permissions) {
            permissions[id] = permission_json(entry);
        }
        // Sums the entries plugin by plugin, so an identifier that two plugins share counts twice:
        // plugins with 3 and 4 permissions give 7.
        total += plugin.permissions.size();
        keys[key] = {{"default", group_json(plugin.default_group)},
                     {"permission_count", plugin.permissions.size()},
                     {"permissions", std::move(permissions)}};
    }
    Json out;
    out["key_count"] = data.catalogue().size();
    out["permission_count"] = total;
    out["keys"] = std::move(keys);
    std::puts(out.dump().c_str());
    return 0;
}

// Constructing this object enters the handler in the subcommand table during static
// initialization, before main looks a name up.
const Subcommand s{"catalogue", "", catalogue};

}  // namespace
}  // namespace tallyhop::probe
