#include "bridge/callback_script.h"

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
    constexpr std::string_view head = "'].runCallback(";
    std::string script;
    bool wrap = goes_through_json_parse(value);
    script.reserve(8 + ipc::names::bridge_object.size() + head.size() + 12 + value.size() +
                   (wrap ? value.size() / 8 + 16 : 0));
    script += "window['";
    script += ipc::names::bridge_object;
    script += head;
    char digits[10];
    int length = 0;
    do {
        digits[length++] = char('0' + callback_id % 10);
        callback_id /= 10;
    } while (callback_id != 0);
    while (length > 0) {
        script += digits[--length];
    }
    script += ", ";
    if (!wrap || !append_wrapped(script, value, wrapped_limit)) {
        script += value;
    }
    script += ')';
    return script;
}

}  // namespace tallyhop::bridge
