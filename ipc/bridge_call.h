// One call from the page, and its single answer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/header_source.h"
#include "base/text.h"
#include "ipc/call_arguments.h"
#include "url/url.h"

namespace tallyhop::ipc {

struct CallHeader {
    std::string name;
    std::string value;
};

// A call's headers as they came; names compare without regard to ASCII case, as HTTP header
// names do, and a later header hides an earlier one of the same name. A request's headers stay
// where the platform keeps them (`in_place`) and are read there; headers added come after them.
class CallHeaders {
public:
    CallHeaders() = default;
    explicit CallHeaders(std::shared_ptr<const HeaderSource> in_place)
        : m_in_place(std::move(in_place)) {}

    void add(std::string name, std::string value) {
        m_added.push_back({std::move(name), std::move(value)});
    }
    void reserve(std::size_t count) { m_added.reserve(count); }
    // The value of the last header of that name, if there is one.
    std::optional<std::string_view> find(std::string_view name) const {
        for (auto header = m_added.rbegin(); header != m_added.rend(); ++header) {
            if (equals_ignoring_ascii_case(header->name, name)) {
                return header->value;
            }
        }
        return m_in_place ? m_in_place->last(name) : std::nullopt;
    }
    // The value of the last header of that name; throws std::out_of_range when there is none.
    std::string_view at(std::string_view name) const {
        if (auto value = find(name)) {
            return *value;
        }
        throw std::out_of_range("no header " + std::string(name));
    }
    std::size_t size() const { return m_added.size() + (m_in_place ? m_in_place->size() : 0); }
    bool empty() const { return size() == 0; }

private:
    std::shared_ptr<const HeaderSource> m_in_place;
    std::vector<CallHeader> m_added;
};

struct BridgeCall {
    std::string command;  // "plugin:opener|open_url", or an application command
    std::uint32_t callback = 0;
    std::uint32_t error = 0;
    url::Url origin;
    CallArguments arguments;
    CallHeaders headers;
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
    std::string take_json_text() && { return std::move(m_json_text); }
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
