/*
 * Turns an embedded page script into final text by replacing each placeholder with its value
 * written as a JSON literal, quotes included for strings.
 */
#include "services/core/page_script.h"

#include "ipc/protocol_names.h"

namespace tallyhop::services {
namespace {

void replace_all(std::string& text, std::string_view from, const std::string& to) {
    // The search resumes after the inserted text, so a value that contains its own placeholder
    // cannot loop forever.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

}  // namespace

std::string fill_page_script(std::string_view source, const Placeholders& placeholders) {
    std::string script(source);
    for (const auto& [name, value] : placeholders) {
        replace_all(script, name, value.dump());
    }
    replace_all(script, "__BRIDGE_OBJECT__",
                nlohmann::json(std::string(ipc::names::bridge_object)).dump());
    return script;
}

}  // namespace tallyhop::services
