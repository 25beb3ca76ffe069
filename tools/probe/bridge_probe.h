// The bridge as the shipped program assembles it, for the authorize, request and message
// subcommands: the shipped grant data, the channel data service and a fresh invoke key.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bridge/invoke_key.h"
#include "bridge/key_check.h"
#include "config/build_settings.h"
#include "config/capability_data.h"
#include "config/command_authorization.h"
#include "ipc/protocol_names.h"
#include "services/call_dispatcher.h"
#include "services/channel_data_service.h"
#include "services/service_registry.h"

namespace tallyhop::probe {

struct BridgeProbe {
    BridgeProbe()
        : key(*bridge::InvokeKey::generate()),
          data(config::CapabilityData::shipped()),
          authorization(data, *url::parse(build::site_url)),
          dispatcher(authorization, services) {
        // The service keeps working on pending by pointer. pending is declared before services, so
        // it is destroyed after the registry and the service it holds.
        services.register_service(std::make_unique<services::ChannelDataService>(&pending));
    }

    // The returned check holds a plain pointer to this probe's dispatcher, so the probe must
    // outlive it and stay at the same address.
    bridge::KeyCheck key_check() const {
        return bridge::KeyCheck(key,
                                std::bind_front(&services::CallDispatcher::dispatch, &dispatcher));
    }

    // Puts the shell's own names and key in place of the placeholders.
    std::string fill(std::string text) const {
        // No placeholder is a prefix of another, so the order of the rows does not affect which
        // one is found. The filled text contains the invoke key itself wherever $KEY stood.
        const std::pair<std::string_view, std::string> values[] = {
            {"$InvokeKeyHeader", std::string(ipc::names::invoke_key_header)},
            {"$CallbackHeader", std::string(ipc::names::callback_header)},
            {"$ErrorHeader", std::string(ipc::names::error_header)},
            {"$InvokeKeyField", std::string(ipc::names::invoke_key_field)},
            {"$KEY", key.reveal()},
        };
        for (const auto& [placeholder, value] : values) {
            // The search resumes after the inserted value, so a value that contained its own
            // placeholder could not loop forever. In "a$KEY,$KEY" the first hit is at 1, and the
            // next search starts at 1 plus the key's length.
            for (auto at = text.find(placeholder); at != std::string::npos;
                 at = text.find(placeholder, at + value.size())) {
                text.replace(at, placeholder.size(), value);
            }
        }
        return text;
    }

    // Members are initialized in declaration order, whatever the constructor's list says. data
    // must stay ahead of authorization, and both authorization and services ahead of dispatcher,
    // since each is passed to the constructor of the later one.
    bridge::InvokeKey key;
    bridge::PendingChannelData pending;
    services::ServiceRegistry services;
    config::CapabilityData data;
    config::CommandAuthorization authorization;
    services::CallDispatcher dispatcher;
};

// Accepts the standard and the URL-safe alphabet, even mixed, and returns nullopt at the first
// character outside them, a space included. Empty input gives an empty string, not nullopt.
inline std::optional<std::string> base64_decode(std::string_view text) {
    std::string out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int value;
        if (c >= 'A' && c <= 'Z') {
            value = c - 'A';
        } else if (c >= 'a' && c <= 'z') {
            value = c - 'a' + 26;
        } else if (c >= '0' && c <= '9') {
            value = c - '0' + 52;
        } else if (c == '+' || c == '-') {
            value = 62;
        } else if (c == '/' || c == '_') {
            value = 63;
        } else if (c == '=' || c == '\n' || c == '\r') {
            // Padding and line breaks are skipped wherever they occur and the length is not
            // checked, so "TWE" and "TWE=" both decode to "Ma".
            continue;
        } else {
            return std::nullopt;
        }
        // At most 12 bits are pending at a time; older ones shift out of the unsigned buffer
        // harmlessly. For "TWE=", 19 and 22 give 1238 with 12 bits, and 1238 >> 4 is 77, "M".
        // Adding 4 gives 79236 with 10 bits, and its next byte is 97, "a". The last 2 bits are
        // dropped.
        buffer = (buffer << 6) | static_cast<unsigned>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace tallyhop::probe
