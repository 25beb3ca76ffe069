/*
 * Turns the optional "app" value of a scope entry into a rule, and later asks that rule about the
 * application a call names.
 */
#include "services/opener/app_rule.h"

namespace tallyhop::services::opener {

Result<AppRule> AppRule::from_json(const nlohmann::json* value) {
    // A null pointer gives the default rule; a JSON null is a value and ends in the error.
    if (value == nullptr) {
        return AppRule();
    }
    if (value->is_boolean()) {
        return AppRule(value->get<bool>() ? Kind::enabled : Kind::disabled, {});
    }
    if (value->is_string()) {
        return named_app(value->get<std::string>());
    }
    return make_error("\"app\" must be true, false or an application name");
}

bool AppRule::accepts(const std::optional<std::string>& with) const {
    switch (m_kind) {
        case Kind::default_rule:
            return !with.has_value();
        case Kind::enabled:
            return true;
        case Kind::disabled:
            return false;
        case Kind::named:
            // The name is compared exactly, including case.
            return with.has_value() && *with == m_name;
    }
    return false;
}

}  // namespace tallyhop::services::opener
