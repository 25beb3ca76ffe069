#include "config/capability_file.h"

#include <set>

#include "base/glob.h"
#include "url/url_pattern.h"

namespace tallyhop::config {
namespace {

using Json = nlohmann::json;

Error entry_error(std::string_view entry, std::string_view reason) {
    return make_error(std::string(entry) + ": " + std::string(reason));
}

Result<void> only_keys(const Json& object, std::string_view entry,
                       const std::set<std::string, std::less<>>& known) {
    for (const auto& [key, value] : object.items()) {
        if (!known.contains(key)) {
            return entry_error(entry, "unknown key \"" + key + "\"");
        }
    }
    return {};
}

Result<std::vector<std::string>> text_list(const Json& object, std::string_view key) {
    std::vector<std::string> texts;
    auto found = object.find(key);
    if (found == object.end()) {
        return texts;
    }
    if (!found->is_array()) {
        return entry_error(key, "expected a list of texts");
    }
    for (std::size_t i = 0; i < found->size(); ++i) {
        const Json& item = (*found)[i];
        if (!item.is_string()) {
            return entry_error(std::string(key) + "[" + std::to_string(i) + "]", "expected a text");
        }
        texts.push_back(item.get<std::string>());
    }
    return texts;
}

Result<std::vector<std::string>> label_globs(const Json& object, std::string_view key) {
    auto globs = TRY(text_list(object, key));
    for (std::size_t i = 0; i < globs.size(); ++i) {
        if (auto compiled = GlobPattern::compile(globs[i]); !compiled) {
            return entry_error(
                std::string(key) + "[" + std::to_string(i) + "] \"" + globs[i] + "\"",
                "bad label glob: " + compiled.error().message);
        }
    }
    return globs;
}

Result<std::vector<std::string>> remote_urls(const Json& capability) {
    auto remote = capability.find("remote");
    if (remote == capability.end()) {
        return std::vector<std::string>{};
    }
    if (!remote->is_object()) {
        return entry_error("remote", "expected an object with \"urls\"");
    }
    TRY(only_keys(*remote, "remote", {"urls"}));
    auto urls = text_list(*remote, "urls");
    if (!urls) {
        return entry_error("remote", urls.error().message);
    }
    for (std::size_t i = 0; i < urls->size(); ++i) {
        if (auto compiled = url::UrlPattern::create((*urls)[i]); !compiled) {
            return entry_error("remote.urls[" + std::to_string(i) + "] \"" + (*urls)[i] + "\"",
                               "bad URL pattern: " + compiled.error().message);
        }
    }
    return urls;
}

Result<std::vector<Json>> scope_list(const Json& selection, std::string_view key,
                                     std::string_view entry) {
    auto found = selection.find(key);
    if (found == selection.end()) {
        return std::vector<Json>{};
    }
    if (!found->is_array()) {
        return entry_error(std::string(entry) + "." + std::string(key),
                           "expected a list of scope entries");
    }
    return std::vector<Json>(found->begin(), found->end());
}

Result<PermissionSelection> permission_selection(const Json& value, std::string_view entry) {
    if (value.is_string()) {
        return PermissionSelection{value.get<std::string>(), {}, {}};
    }
    if (!value.is_object()) {
        return entry_error(entry, "expected a permission name or an object with \"identifier\"");
    }
    TRY(only_keys(value, entry, {"identifier", "allow", "deny"}));
    auto identifier = value.find("identifier");
    if (identifier == value.end() || !identifier->is_string()) {
        return entry_error(entry, "\"identifier\" must be a permission name");
    }
    auto allow = TRY(scope_list(value, "allow", entry));
    auto deny = TRY(scope_list(value, "deny", entry));
    return PermissionSelection{identifier->get<std::string>(), std::move(allow), std::move(deny)};
}

Result<std::vector<PermissionSelection>> permissions(const Json& capability) {
    auto list = capability.find("permissions");
    if (list == capability.end() || !list->is_array() || list->empty()) {
        return entry_error("permissions", "expected a list of at least one permission");
    }
    std::vector<PermissionSelection> selections;
    for (std::size_t i = 0; i < list->size(); ++i) {
        auto selection =
            TRY(permission_selection((*list)[i], "permissions[" + std::to_string(i) + "]"));
        selections.push_back(std::move(selection));
    }
    return selections;
}

Result<Json> parse_text(std::string_view text) {
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& error) {
        return make_error(std::string("not a JSON text: ") + error.what());
    }
}

Result<Capability> read_object(const Json& json) {
    if (!json.is_object()) {
        return make_error("a capability is a JSON object");
    }
    TRY(only_keys(
        json, "capability",
        {"identifier", "description", "windows", "webviews", "local", "remote", "permissions"}));
    Capability capability;
    auto identifier = json.find("identifier");
    if (identifier == json.end() || !identifier->is_string() ||
        identifier->get_ref<const std::string&>().empty()) {
        return entry_error("identifier", "expected a non-empty text");
    }
    capability.identifier = identifier->get<std::string>();
    if (auto description = json.find("description");
        description != json.end() && !description->is_string()) {
        return entry_error("description", "expected a text");
    }
    auto windows = TRY(label_globs(json, "windows"));
    auto webviews = TRY(label_globs(json, "webviews"));
    if (windows.empty() && webviews.empty()) {
        return entry_error("windows", "the capability names no window and no web view");
    }
    auto urls = TRY(remote_urls(json));
    // Without remote URLs a capability is for the shell's own pages unless it says otherwise;
    // with them it is for those pages only unless it also says "local": true.
    capability.local = urls.empty();
    if (auto local = json.find("local"); local != json.end()) {
        if (!local->is_boolean()) {
            return entry_error("local", "expected true or false");
        }
        capability.local = local->get<bool>();
    }
    if (!capability.local && urls.empty()) {
        return entry_error("local", "false with no remote URLs: the capability applies nowhere");
    }
    auto selections = TRY(permissions(json));
    capability.windows = std::move(windows);
    capability.webviews = std::move(webviews);
    capability.remote_urls = std::move(urls);
    capability.permissions = std::move(selections);
    return capability;
}

}  // namespace

Result<Capability> read_capability(std::string_view text) {
    auto json = TRY(parse_text(text));
    return read_object(json);
}

}  // namespace tallyhop::config
