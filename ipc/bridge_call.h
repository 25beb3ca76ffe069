// One call from the page, and its single answer.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "url/url.h"

namespace tallyhop::ipc {

using Bytes = std::vector<std::uint8_t>;

// The arguments of a call: a JSON value, or raw bytes (request transport only).
using CallBody = std::variant<nlohmann::json, Bytes>;

struct BridgeCall {
    std::string command;  // "plugin:opener|open_url", or an application command
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    url::Url origin;
    CallBody body;
    // Header names are stored lower-cased (HTTP header names are case-insensitive).
    std::map<std::string, std::string> headers;
    std::string invoke_key;
};

// Exactly one of: success with serialized JSON text, success with raw bytes, error with a JSON
// value.
class CallResult {
public:
    enum class Kind { success_json, success_bytes, error };

    static CallResult json(std::string json_text) {
        return CallResult(Kind::success_json, std::move(json_text), {}, {});
    }
    static CallResult bytes(Bytes bytes) {
        return CallResult(Kind::success_bytes, {}, std::move(bytes), {});
    }
    static CallResult error(nlohmann::json value) {
        return CallResult(Kind::error, {}, {}, std::move(value));
    }
    // The usual error: a JSON string holding the message.
    static CallResult error_message(std::string message) {
        return error(nlohmann::json(std::move(message)));
    }

    Kind kind() const { return m_kind; }
    bool is_error() const { return m_kind == Kind::error; }
    const std::string& json_text() const { return m_json_text; }
    const Bytes& byte_body() const { return m_bytes; }
    const nlohmann::json& error_value() const { return m_error; }

private:
    CallResult(Kind kind, std::string json_text, Bytes bytes, nlohmann::json error)
        : m_kind(kind),
          m_json_text(std::move(json_text)),
          m_bytes(std::move(bytes)),
          m_error(std::move(error)) {}

    Kind m_kind;
    std::string m_json_text;
    Bytes m_bytes;
    nlohmann::json m_error;
};

}  // namespace tallyhop::ipc
