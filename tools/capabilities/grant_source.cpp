#include "grant_source.h"

#include <cstdio>

namespace tallyhop::capabilities {
namespace {

// A C++ string literal, ASCII only: every other byte as a three-digit octal escape, which no
// following character can extend.
std::string literal(std::string_view text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7f && c != '?') {  // '?' would start a trigraph
            out += static_cast<char>(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            out += escaped;
        }
    }
    return out + "\"";
}

std::string json_code(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::object: {
            if (value.empty()) {
                return "nlohmann::json::object()";
            }
            std::string out = "nlohmann::json::object({";
            for (const auto& [key, member] : value.items()) {
                out += "{" + literal(key) + ", " + json_code(member) + "}, ";
            }
            return out + "})";
        }
        case nlohmann::json::value_t::array: {
            std::string out = "nlohmann::json::array({";
            for (const auto& item : value) {
                out += json_code(item) + ", ";
            }
            return out + "})";
        }
        case nlohmann::json::value_t::string:
            return "nlohmann::json(std::string(" + literal(value.get<std::string>()) + "))";
        case nlohmann::json::value_t::null:
            return "nlohmann::json(nullptr)";
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "nlohmann::json(true)" : "nlohmann::json(false)";
        case nlohmann::json::value_t::number_unsigned:
            return "nlohmann::json(std::uint64_t{" + value.dump() + "u})";
        case nlohmann::json::value_t::number_integer:
            return "nlohmann::json(std::int64_t{" + value.dump() + "})";
        default:  // a float's text reads back as the same double
            return "nlohmann::json(" + value.dump() + ")";
    }
}

std::string texts_code(const std::vector<std::string>& texts) {
    std::string out = "{";
    for (const auto& text : texts) {
        out += literal(text) + ", ";
    }
    return out + "}";
}

std::string grant_code(const config::CommandGrant& grant) {
    std::string context = grant.context.is_local() ? "config::ExecutionContext::local()"
                                                   : "config::ExecutionContext::remote(" +
                                                         literal(grant.context.url_pattern) + ")";
    std::string scope = grant.scope_id ? "std::uint64_t{" + std::to_string(*grant.scope_id) + "}"
                                       : std::string("std::nullopt");
    return "grant(" + context + ", " + texts_code(grant.windows) + ", " +
           texts_code(grant.webviews) + ", " + scope + ")";
}

std::string entries_code(const std::vector<nlohmann::json>& entries) {
    std::string out = "{";
    for (const auto& entry : entries) {
        out += json_code(entry) + ", ";
    }
    return out + "}";
}

std::string table_code(std::string_view name, const config::GrantTable& table) {
    std::string out;
    for (const auto& [command, grants] : table) {
        for (const auto& grant : grants) {
            out += "    tables." + std::string(name) + "[" + literal(command) + "].push_back(" +
                   grant_code(grant) + ");\n";
        }
    }
    return out;
}

nlohmann::ordered_json scope_json(const config::ScopeEntries& scope) {
    return {{"allow", scope.allow}, {"deny", scope.deny}};
}

nlohmann::ordered_json table_json(const config::GrantTable& table) {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [command, grants] : table) {
        auto& list = out[command] = nlohmann::ordered_json::array();
        for (const auto& grant : grants) {
            nlohmann::ordered_json item;
            if (grant.context.is_local()) {
                item["local"] = true;
            } else {
                item["remote"] = grant.context.url_pattern;
            }
            item["windows"] = grant.windows;
            item["webviews"] = grant.webviews;
            item["scope"] = grant.scope_id ? nlohmann::ordered_json(*grant.scope_id) : nullptr;
            list.push_back(std::move(item));
        }
    }
    return out;
}

}  // namespace

std::string grant_source(const config::GrantTables& tables) {
    std::string out =
        "// Generated when the program is built from the capability files it names; do not edit.\n"
        "#include \"config/granted_capabilities.h\"\n\n"
        "namespace tallyhop::config {\n";
    bool empty = tables.allowed.empty() && tables.denied.empty() && tables.grant_scopes.empty() &&
                 tables.plugin_scopes.empty();
    if (empty) {
        return out +
               "\nGrantTables granted_capabilities() {\n    return {};\n}\n\n}  // namespace "
               "tallyhop::config\n";
    }
    out +=
        "namespace {\n\n"
        "CommandGrant grant(ExecutionContext context, std::vector<std::string> windows,\n"
        "                   std::vector<std::string> webviews, std::optional<std::uint64_t> "
        "scope) {\n"
        "    return {std::move(context), std::move(windows), std::move(webviews), scope};\n"
        "}\n\n"
        "}  // namespace\n\n"
        "GrantTables granted_capabilities() {\n"
        "    GrantTables tables;\n";
    out += table_code("allowed", tables.allowed);
    out += table_code("denied", tables.denied);
    for (const auto& [id, scope] : tables.grant_scopes) {
        out += "    tables.grant_scopes[" + std::to_string(id) + "] = ScopeEntries{" +
               entries_code(scope.allow) + ", " + entries_code(scope.deny) + "};\n";
    }
    for (const auto& [plugin, scope] : tables.plugin_scopes) {
        out += "    tables.plugin_scopes[" + literal(plugin) + "] = ScopeEntries{" +
               entries_code(scope.allow) + ", " + entries_code(scope.deny) + "};\n";
    }
    return out + "    return tables;\n}\n\n}  // namespace tallyhop::config\n";
}

nlohmann::ordered_json describe_grants(const config::GrantTables& tables) {
    nlohmann::ordered_json out;
    out["allowed"] = table_json(tables.allowed);
    out["denied"] = table_json(tables.denied);
    auto& grant_scopes = out["grant_scopes"] = nlohmann::ordered_json::object();
    for (const auto& [id, scope] : tables.grant_scopes) {
        grant_scopes[std::to_string(id)] = scope_json(scope);
    }
    auto& plugin_scopes = out["plugin_scopes"] = nlohmann::ordered_json::object();
    for (const auto& [plugin, scope] : tables.plugin_scopes) {
        plugin_scopes[plugin] = scope_json(scope);
    }
    return out;
}

}  // namespace tallyhop::capabilities
