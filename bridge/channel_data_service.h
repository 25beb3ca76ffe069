// The built-in service through which the page fetches parked channel messages. Its one command,
// "fetch", is the only page call that needs no grant.
#pragma once

#include <string_view>

#include "bridge/pending_channel_data.h"
#include "services/service.h"

namespace tallyhop::bridge {

class ChannelDataService : public services::Service {
public:
    // Without a table (before set-up) every fetch fails with the state error.
    explicit ChannelDataService(PendingChannelData* pending = nullptr) : m_pending(pending) {}

    std::string_view name() const override;
    Result<void> setup(Application& application) override;
    bool handle(services::Invocation& invocation) override;

private:
    PendingChannelData* m_pending;
};

}  // namespace tallyhop::bridge
