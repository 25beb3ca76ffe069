/*
 * Reads the opener's settings section strictly: absent or null values keep the defaults, and any
 * other unexpected shape is an error.
 */
#include "services/opener/opener_settings.h"

#include <string>

namespace tallyhop::services::opener {
namespace {

Error settings_error(const std::string& reason) {
    return make_error("failed to read the settings of 'plugins.opener': " + reason);
}

}  // namespace

Result<OpenerSettings> read_opener_settings(const nlohmann::json* section) {
    OpenerSettings settings;
    // A null pointer and a JSON null both count as no section.
    if (section == nullptr || section->is_null()) {
        return settings;
    }
    if (!section->is_object()) {
        return settings_error("expected an object, found " + std::string(section->type_name()));
    }
    // Rejecting unknown keys makes a misspelt setting fail loudly instead of silently leaving the
    // default in force.
    for (const auto& [key, value] : section->items()) {
        if (key != "requireLiteralLeadingDot") {
            return settings_error("unknown field `" + key +
                                  "`, expected `requireLiteralLeadingDot`");
        }
    }
    auto flag = section->find("requireLiteralLeadingDot");
    if (flag == section->end() || flag->is_null()) {
        return settings;
    }
    // No conversion takes place: a value of 1 is refused with "found number".
    if (!flag->is_boolean()) {
        return settings_error("\"requireLiteralLeadingDot\" must be a boolean, found " +
                              std::string(flag->type_name()));
    }
    settings.require_literal_leading_dot = flag->get<bool>();
    return settings;
}

}  // namespace tallyhop::services::opener
