#include "bridge/callback_script.h"

#include <embedded/bridge_scripts.h>

#include "base/script_template.h"
#include "ipc/protocol_names.h"

namespace tallyhop::bridge {

namespace {

bool goes_through_json_parse(std::string_view value) {
    return value.size() > CallbackScript::inline_limit &&
           (value.front() == '{' || value.front() == '[');
}

// Appends JSON.parse('value') with the literal's quotes and backslashes escaped; false (and out
// as it was) when the expression would reach `limit`.
bool append_wrapped(std::string& out, std::string_view value, std::size_t limit) {
    std::size_t start = out.size();
    out += "JSON.parse('";
    std::size_t run = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' || value[i] == '\'') {
            out.append(value.substr(run, i - run));
            out.push_back('\\');
            run = i;
        }
    }
    out.append(value.substr(run));
    out += "')";
    if (out.size() - start >= limit) {
        out.resize(start);
        return false;
    }
    return true;
}

}  // namespace

std::string CallbackScript::value_argument(std::string_view value, std::size_t limit) {
    std::string argument;
    if (!goes_through_json_parse(value)) {
        return std::string(value);
    }
    argument.reserve(value.size() + value.size() / 8 + 16);
    if (!append_wrapped(argument, value, limit)) {
        argument.assign(value);
    }
    return argument;
}

std::string CallbackScript::build(std::uint32_t callback_id, std::string_view value) {
    // Read once: the template is filled for every answer.
    static const ScriptTemplate script = [] {
        auto read = ScriptTemplate::read(embedded::callback_js,
                                         {"__BRIDGE_OBJECT__", "__CALLBACK_ID__", "__VALUE__"});
        if (!read) {
            (void)expect_script(read.error());
        }
        return std::move(read).value();
    }();
    std::string wrapped;
    if (goes_through_json_parse(value)) {
        wrapped.reserve(value.size() + value.size() / 8 + 16);
        if (append_wrapped(wrapped, value, wrapped_limit)) {
            value = wrapped;
        }
    }
    const ScriptValue values[] = {ScriptValue::code(ipc::names::bridge_object),
                                  ScriptValue::number(callback_id), ScriptValue::code(value)};
    return script.fill(values);
}

}  // namespace tallyhop::bridge
