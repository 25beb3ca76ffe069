// The per-process call key: 16 bytes of operating-system entropy, Z85-encoded to 20 characters.
// Every page call must present it; the page receives it only inside the sender script.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace tallyhop::bridge {

class InvokeKey {
public:
    static constexpr std::size_t length = 20;

    // Fails with the system's error when the entropy source fails.
    static Result<InvokeKey> generate();
    // A fixed key, for tests and the probe.
    static InvokeKey from_text(std::string text);

    // Constant-time in the presented key's contents: equal length and equal bytes.
    bool matches(std::string_view presented) const;

    // The key as the sender script embeds it. Never write it to a log.
    const std::string& reveal() const { return m_text; }

private:
    explicit InvokeKey(std::string text) : m_text(std::move(text)) {}
    std::string m_text;
};

}  // namespace tallyhop::bridge
