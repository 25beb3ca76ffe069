#include "bridge/callback_script.h"

#include "bridge/protocol_names.h"

namespace tallyhop::bridge {

std::string CallbackScript::value_argument(std::string_view value, std::size_t limit) {
    if (value.size() <= inline_limit || (value.front() != '{' && value.front() != '[')) {
        return std::string(value);
    }
    std::string wrapped = "JSON.parse('";
    wrapped.reserve(value.size() + value.size() / 8 + 16);
    for (char c : value) {
        if (c == '\\' || c == '\'') {
            wrapped.push_back('\\');
        }
        wrapped.push_back(c);
    }
    wrapped += "')";
    if (wrapped.size() >= limit) {
        return std::string(value);
    }
    return wrapped;
}

std::string CallbackScript::build(std::uint32_t callback_id, std::string_view value) {
    std::string script = "window['";
    script += names::bridge_object;
    script += "'].runCallback(";
    script += std::to_string(callback_id);
    script += ", ";
    script += value_argument(value);
    script += ")";
    return script;
}

}  // namespace tallyhop::bridge
