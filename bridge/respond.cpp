#include "bridge/respond.h"

namespace tallyhop::bridge {

std::string json_text(const nlohmann::json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void respond_json(const services::Invocation& invocation, const nlohmann::json& value) {
    invocation.respond(CallResult::json(json_text(value)));
}

void respond_error(const services::Invocation& invocation, std::string message) {
    invocation.respond(CallResult::error_message(std::move(message)));
}

}  // namespace tallyhop::bridge
