/*
 * Answers the page's request for a channel message body that was parked in the application's
 * table. The id comes from a request header, and the body taken for it goes back as JSON or as
 * bytes, depending on which alternative it holds. The table pointer comes from the constructor or
 * from setup, and until one of them supplies it each fetch is answered with an error.
 */
#include "bridge/channel_data_service.h"

#include "app/application.h"
#include "bridge/command_arguments.h"
#include "bridge/header_text.h"
#include "bridge/protocol_names.h"

namespace tallyhop::bridge {

std::string_view ChannelDataService::name() const {
    return names::channel_data_service;
}

Result<void> ChannelDataService::setup(Application& application) {
    m_pending = &application.pending_channel_data();
    return {};
}

bool ChannelDataService::handle(services::Invocation& invocation) {
    // False means the command is not handled here and nothing was answered; the paths below
    // respond exactly once and return true, also on failure.
    if (invocation.command != "fetch") {
        return false;
    }
    if (m_pending == nullptr) {
        respond_error(invocation, state_not_managed_message("cache", "fetch"));
        return true;
    }
    const auto& headers = invocation.call.headers;
    auto header = headers.find(ascii_lower(names::channel_id_header));
    std::optional<std::uint32_t> data_id;
    if (header != headers.end() && is_header_text(header->second)) {
        data_id = parse_u32_decimal(header->second);
    }
    if (!data_id) {
        respond_error(invocation, "missing channel id header");
        return true;
    }
    auto body = m_pending->take(*data_id);
    if (!body) {
        respond_error(invocation, "data not found");
        return true;
    }
    if (auto* json = std::get_if<JsonText>(&*body)) {
        invocation.respond(CallResult::json(std::move(json->text)));
    } else {
        invocation.respond(CallResult::bytes(std::get<Bytes>(std::move(*body))));
    }
    return true;
}

}  // namespace tallyhop::bridge
