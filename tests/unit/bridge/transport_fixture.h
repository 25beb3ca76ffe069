// A key check whose hand-off records the calls that passed it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bridge/key_check.h"

namespace tallyhop::test {

// The JSON value of a call's arguments (decoded by this read if they were not yet); a test fails
// when there is none.
inline nlohmann::json value_of(const ipc::CallArguments& arguments) {
    auto value = arguments.value();
    EXPECT_TRUE(value) << (value ? "" : value.error().message);
    return value ? **value : nlohmann::json();
}

inline const bridge::InvokeKey& test_key() {
    static const bridge::InvokeKey key = bridge::InvokeKey::from_text("0123456789abcdefghij");
    return key;
}

struct HandedOff {
    ipc::BridgeCall call;
    std::string webview_label;
    std::string window_label;
    ipc::Responder respond;
};

struct RecordingHandoff {
    std::shared_ptr<std::vector<HandedOff>> calls = std::make_shared<std::vector<HandedOff>>();

    bridge::KeyCheck key_check() const {
        auto calls_ = calls;
        return bridge::KeyCheck(
            test_key(), [calls_](ipc::BridgeCall call, std::string webview_label,
                                 std::string window_label, ipc::Responder respond) {
                calls_->push_back({std::move(call), std::move(webview_label),
                                   std::move(window_label), std::move(respond)});
            });
    }
};

}  // namespace tallyhop::test
