// Answering a call from a command: JSON success values and error messages.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "ipc/invocation.h"

namespace tallyhop::ipc {

// Serializes `value` compactly; invalid UTF-8 in strings is replaced rather than thrown on.
std::string json_text(const nlohmann::json& value);

// The JSON reader's message, without nlohmann's "[json.exception...]" tag.
std::string json_reader_message(const nlohmann::json::exception& error);

// Answers the call with `value` as its success JSON.
void respond_json(const Invocation& invocation, const nlohmann::json& value);
// Answers the call with an error whose value is the JSON string `message`.
void respond_error(const Invocation& invocation, std::string message);

}  // namespace tallyhop::ipc
