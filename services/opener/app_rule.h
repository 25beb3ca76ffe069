// Which "with" values (the application asked to open a target) a scope entry accepts.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/result.h"

namespace tallyhop::services::opener {

class AppRule {
public:
    enum class Kind {
        default_rule,  // "app" absent: only calls without "with"
        enabled,       // true: anything
        disabled,      // false: nothing
        named,         // a text: exactly that application
    };

    AppRule() = default;
    // The rule for an entry's "app" member; null stands for an absent member.
    static Result<AppRule> from_json(const nlohmann::json* value);
    static AppRule named_app(std::string name) { return AppRule(Kind::named, std::move(name)); }

    bool accepts(const std::optional<std::string>& with) const;
    Kind kind() const { return m_kind; }

private:
    AppRule(Kind kind, std::string name) : m_kind(kind), m_name(std::move(name)) {}

    Kind m_kind = Kind::default_rule;
    std::string m_name;
};

}  // namespace tallyhop::services::opener
