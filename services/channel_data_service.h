// The built-in service through which the page fetches parked channel messages. Its one command,
// "fetch", is the only page call that needs no grant.
#pragma once

#include <string_view>

#include "bridge/pending_channel_data.h"
#include "services/service.h"

namespace tallyhop::services {

class ChannelDataService : public Service {
public:
    // Without a table (before set-up) every fetch fails with the state error.
    explicit ChannelDataService(bridge::PendingChannelData* pending = nullptr)
        : m_pending(pending) {}

    std::string_view name() const override;
    Result<void> setup(ServiceContext& context) override;
    bool handle(ipc::Invocation& invocation) override;

private:
    bridge::PendingChannelData* m_pending;
};

}  // namespace tallyhop::services
