/*
 * Turns each placeholder value into JSON text, substitutes the texts into a service's script
 * source and passes the outcome through expect_script.
 */
#include "services/page_script.h"

#include "base/script_template.h"
#include "ipc/protocol_names.h"

namespace tallyhop::services {

std::string fill_page_script(std::string_view source, const Placeholders& placeholders) {
    constexpr std::string_view bridge_object = "__BRIDGE_OBJECT__";
    // Filled completely before the first value is made and alive until the script is built, so
    // values may refer to these strings.
    std::vector<std::string> texts;
    texts.reserve(placeholders.size());
    std::vector<ScriptPlaceholder> values;
    values.reserve(placeholders.size() + 1);
    for (const auto& [name, value] : placeholders) {
        texts.push_back(value.dump());
    }
    for (std::size_t i = 0; i < placeholders.size(); ++i) {
        values.push_back({placeholders[i].first, ScriptValue::json(texts[i])});
    }
    // Added only when present, since every placeholder given must occur in the source.
    if (source.find(bridge_object) != std::string_view::npos) {
        values.push_back({bridge_object, ScriptValue::text(ipc::names::bridge_object)});
    }
    return expect_script(fill_script(source, values));
}

}  // namespace tallyhop::services
