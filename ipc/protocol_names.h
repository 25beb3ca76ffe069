// The names the page scripts and the shell share: window properties, headers, message members.
// The sender script, the scheme handler and the message handler must agree on every one of them.
#pragma once

#include <string_view>

namespace tallyhop::ipc::names {

// Window property holding the page-side bridge object.
inline constexpr std::string_view bridge_object = "__TALLYHOP__";
// Window property set to true in every page of the shell.
inline constexpr std::string_view shell_flag = "__TALLYHOP_SHELL__";
// Member of the bridge object holding the frozen pattern record.
inline constexpr std::string_view pattern_member = "__TALLYHOP_PATTERN__";
// Member whose function an object may define to choose its own serialized form.
inline constexpr std::string_view serialize_hook = "__TALLYHOP_TO_IPC_KEY__";

// Request transport headers (HTTP header names compare case-insensitively; the shell stores
// request headers lower-cased).
inline constexpr std::string_view callback_header = "Tallyhop-Callback";
inline constexpr std::string_view error_header = "Tallyhop-Error";
inline constexpr std::string_view invoke_key_header = "Tallyhop-Invoke-Key";
inline constexpr std::string_view response_header = "Tallyhop-Response";
inline constexpr std::string_view channel_id_header = "Tallyhop-Channel-Id";

// Message transport member carrying the invoke key.
inline constexpr std::string_view invoke_key_field = "__TALLYHOP_INVOKE_KEY__";

// The built-in service that hands parked channel messages to the page, and its one command.
inline constexpr std::string_view channel_data_service = "__TALLYHOP_CHANNEL__";
inline constexpr std::string_view channel_data_fetch_command = "plugin:__TALLYHOP_CHANNEL__|fetch";

// Page-side event dispatcher and listener registry (window properties).
inline constexpr std::string_view listeners_function =
    "__internal_unstable_listeners_function_id__";
inline constexpr std::string_view listeners_object = "__internal_unstable_listeners_object_id__";

// Channel argument marker: "__CHANNEL__:" followed by the channel's callback id.
inline constexpr std::string_view channel_prefix = "__CHANNEL__:";

}  // namespace tallyhop::ipc::names
