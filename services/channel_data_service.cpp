/*
 * Answers the page's fetch of a parked channel message. setup borrows the context's pending table,
 * which must outlive this service's use of it; handle then reads the message's id from a call
 * header, takes that entry and responds with it as JSON or bytes.
 */
#include "services/channel_data_service.h"

#include "bridge/header_text.h"
#include "ipc/arguments.h"
#include "ipc/protocol_names.h"
#include "services/service_context.h"

namespace tallyhop::services {

std::string_view ChannelDataService::name() const {
    return ipc::names::channel_data_service;
}

Result<void> ChannelDataService::setup(ServiceContext& context) {
    m_pending = &context.pending_channel_data();
    return {};
}

bool ChannelDataService::handle(ipc::Invocation& invocation) {
    // False means the command is not this service's and nothing has been answered; true follows
    // exactly one response.
    if (invocation.command != "fetch") {
        return false;
    }
    if (m_pending == nullptr) {
        ipc::respond_error(invocation, ipc::state_not_managed_message("cache", "fetch"));
        return true;
    }
    auto header = invocation.call.headers.find(ipc::names::channel_id_header);
    std::optional<std::uint32_t> data_id;
    if (header && bridge::is_header_text(*header)) {
        data_id = bridge::parse_u32_decimal(*header);
    }
    // An absent header and one that does not parse end in the same error.
    if (!data_id) {
        ipc::respond_error(invocation, "missing channel id header");
        return true;
    }
    auto body = m_pending->take(*data_id);
    if (!body) {
        ipc::respond_error(invocation, "data not found");
        return true;
    }
    if (auto* json = std::get_if<bridge::JsonText>(&*body)) {
        invocation.respond(ipc::CallResult::json(std::move(json->text)));
    } else {
        invocation.respond(ipc::CallResult::bytes(std::get<ipc::Bytes>(std::move(*body))));
    }
    return true;
}

}  // namespace tallyhop::services
