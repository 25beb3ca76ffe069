// The permission catalogue as constant tables, one row per plugin key in byte order.
#pragma once

#include <span>
#include <string_view>

namespace tallyhop::config::catalogue_table {

struct PluginRow {
    std::string_view key;
    std::span<const std::string_view> commands;         // byte order
    std::span<const std::string_view> default_members;  // stored order
};

std::span<const PluginRow> plugins();

// The opener's extra permission: no command, only URL scope entries.
inline constexpr std::string_view default_urls_key = "opener";
inline constexpr std::string_view default_urls_permission = "allow-default-urls";
std::span<const std::string_view> default_url_patterns();

}  // namespace tallyhop::config::catalogue_table
