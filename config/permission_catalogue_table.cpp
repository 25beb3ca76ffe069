// The permission catalogue's constant data: for every plugin key, its command names in byte
// order and the members of its default group in their stored order. The allow and deny
// permissions are derived from the command names when the catalogue is built.
#include "config/permission_catalogue_table.h"

namespace tallyhop::config::catalogue_table {
namespace {

// core: no commands of its own; its default group gathers the other core keys' groups.
constexpr std::string_view k_core_default[] = {
    "core:path:default",      "core:event:default", "core:window:default",
    "core:webview:default",   "core:app:default",   "core:image:default",
    "core:resources:default", "core:menu:default",  "core:tray:default",
};
// core:app
constexpr std::string_view k_core_app_commands[] = {
    "app_hide",
    "app_show",
    "bundle_type",
    "default_window_icon",
    "fetch_data_store_identifiers",
    "identifier",
    "name",
    "register_listener",
    "remove_data_store",
    "remove_listener",
    "set_app_theme",
    "set_dock_visibility",
    "supports_multiple_windows",
    "tallyhop_version",
    "version",
};
// Eight of the fifteen commands above. The other seven, such as app_hide, set_app_theme and
// remove_data_store, still get allow and deny permissions, but the default group does not bring
// them in. plugin_permissions copies these strings as written, so each must match the derived
// spelling: tallyhop_version gives allow-tallyhop-version, with hyphens throughout.
constexpr std::string_view k_core_app_default[] = {
    "allow-version",          "allow-name",
    "allow-tallyhop-version", "allow-identifier",
    "allow-bundle-type",      "allow-register-listener",
    "allow-remove-listener",  "allow-supports-multiple-windows",
};
// core:event
constexpr std::string_view k_core_event_commands[] = {
    "emit",
    "emit_to",
    "listen",
    "unlisten",
};
// Covers all four commands. The order is the stored one, with listening before emitting, and
// carries over into the group's member list; the command table is sorted separately.
constexpr std::string_view k_core_event_default[] = {
    "allow-listen",
    "allow-unlisten",
    "allow-emit",
    "allow-emit-to",
};
// core:image
constexpr std::string_view k_core_image_commands[] = {
    "from_bytes", "from_path", "new", "rgba", "size",
};
// All five commands are in the default group, so a command added above needs its allow name here
// too if that is to stay true.
constexpr std::string_view k_core_image_default[] = {
    "allow-new", "allow-from-bytes", "allow-from-path", "allow-rgba", "allow-size",
};
// core:menu
constexpr std::string_view k_core_menu_commands[] = {
    "append",
    "create_default",
    "get",
    "insert",
    "is_checked",
    "is_enabled",
    "items",
    "new",
    "popup",
    "prepend",
    "remove",
    "remove_at",
    "set_accelerator",
    "set_as_app_menu",
    "set_as_help_menu_for_nsapp",
    "set_as_window_menu",
    "set_as_windows_menu_for_nsapp",
    "set_checked",
    "set_enabled",
    "set_icon",
    "set_text",
    "text",
};
// All 22 menu commands, including those that change the menus of the whole application. The long
// names follow the same rule as the short ones: set_as_help_menu_for_nsapp becomes
// allow-set-as-help-menu-for-nsapp. Renaming a command above means renaming its member here, since
// the two tables are written out independently.
constexpr std::string_view k_core_menu_default[] = {
    "allow-new",
    "allow-append",
    "allow-prepend",
    "allow-insert",
    "allow-remove",
    "allow-remove-at",
    "allow-items",
    "allow-get",
    "allow-popup",
    "allow-create-default",
    "allow-set-as-app-menu",
    "allow-set-as-window-menu",
    "allow-text",
    "allow-set-text",
    "allow-is-enabled",
    "allow-set-enabled",
    "allow-set-accelerator",
    "allow-set-as-windows-menu-for-nsapp",
    "allow-set-as-help-menu-for-nsapp",
    "allow-is-checked",
    "allow-set-checked",
    "allow-set-icon",
};
// core:path
constexpr std::string_view k_core_path_commands[] = {
    "basename", "dirname",   "extname", "is_absolute",
    "join",     "normalize", "resolve", "resolve_directory",
};
// The whole key again, eight members for eight commands. Bare names suffice because the members
// belong to this same key.
constexpr std::string_view k_core_path_default[] = {
    "allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
    "allow-dirname",           "allow-extname", "allow-basename",  "allow-is-absolute",
};
// core:resources
constexpr std::string_view k_core_resources_commands[] = {
    "close",
};
// A bare allow-close means this key's close command; core:window has a close command of its own,
// whose permission has the same name under a different key.
constexpr std::string_view k_core_resources_default[] = {
    "allow-close",
};
// core:tray
constexpr std::string_view k_core_tray_commands[] = {
    "get_by_id",
    "new",
    "remove_by_id",
    "set_icon",
    "set_icon_as_template",
    "set_icon_with_as_template",
    "set_menu",
    "set_show_menu_on_left_click",
    "set_temp_dir_path",
    "set_title",
    "set_tooltip",
    "set_visible",
};
// All twelve tray commands. Names such as allow-new and allow-set-icon also occur under core:menu,
// which is no clash, because each plugin key holds its own permission map.
constexpr std::string_view k_core_tray_default[] = {
    "allow-new",
    "allow-get-by-id",
    "allow-remove-by-id",
    "allow-set-icon",
    "allow-set-menu",
    "allow-set-tooltip",
    "allow-set-title",
    "allow-set-visible",
    "allow-set-temp-dir-path",
    "allow-set-icon-as-template",
    "allow-set-icon-with-as-template",
    "allow-set-show-menu-on-left-click",
};
// core:webview
constexpr std::string_view k_core_webview_commands[] = {
    "clear_all_browsing_data",
    "create_webview",
    "create_webview_window",
    "get_all_webviews",
    "internal_toggle_devtools",
    "print",
    "reparent",
    "set_webview_auto_resize",
    "set_webview_background_color",
    "set_webview_focus",
    "set_webview_position",
    "set_webview_size",
    "set_webview_zoom",
    "webview_close",
    "webview_hide",
    "webview_position",
    "webview_show",
    "webview_size",
};
// Four of eighteen commands: three queries and the internal devtools toggle. Creating, closing,
// moving, resizing or zooming a webview is left out, so the default group alone does not name a
// permission for those.
constexpr std::string_view k_core_webview_default[] = {
    "allow-get-all-webviews",
    "allow-webview-position",
    "allow-webview-size",
    "allow-internal-toggle-devtools",
};
// core:window
constexpr std::string_view k_core_window_commands[] = {
    "activity_name",
    "available_monitors",
    "center",
    "close",
    "create",
    "current_monitor",
    "cursor_position",
    "destroy",
    "get_all_windows",
    "hide",
    "inner_position",
    "inner_size",
    "internal_toggle_maximize",
    "is_always_on_top",
    "is_closable",
    "is_decorated",
    "is_enabled",
    "is_focused",
    "is_fullscreen",
    "is_maximizable",
    "is_maximized",
    "is_minimizable",
    "is_minimized",
    "is_resizable",
    "is_visible",
    "maximize",
    "minimize",
    "monitor_from_point",
    "outer_position",
    "outer_size",
    "primary_monitor",
    "request_user_attention",
    "scale_factor",
    "scene_identifier",
    "set_always_on_bottom",
    "set_always_on_top",
    "set_background_color",
    "set_badge_count",
    "set_badge_label",
    "set_closable",
    "set_content_protected",
    "set_cursor_grab",
    "set_cursor_icon",
    "set_cursor_position",
    "set_cursor_visible",
    "set_decorations",
    "set_effects",
    "set_enabled",
    "set_focus",
    "set_focusable",
    "set_fullscreen",
    "set_icon",
    "set_ignore_cursor_events",
    "set_max_size",
    "set_maximizable",
    "set_min_size",
    "set_minimizable",
    "set_overlay_icon",
    "set_position",
    "set_progress_bar",
    "set_resizable",
    "set_shadow",
    "set_simple_fullscreen",
    "set_size",
    "set_size_constraints",
    "set_skip_taskbar",
    "set_theme",
    "set_title",
    "set_title_bar_style",
    "set_visible_on_all_workspaces",
    "show",
    "start_dragging",
    "start_resize_dragging",
    "theme",
    "title",
    "toggle_maximize",
    "unmaximize",
    "unminimize",
};
// Mostly queries about windows, monitors and the cursor. None of the set_ commands is listed, nor
// are create, close, destroy or start_dragging. The one member that changes a window is
// allow-internal-toggle-maximize, which is a different permission from the one derived from
// toggle_maximize; that one stays outside the group.
constexpr std::string_view k_core_window_default[] = {
    "allow-get-all-windows",    "allow-scale-factor",
    "allow-inner-position",     "allow-outer-position",
    "allow-inner-size",         "allow-outer-size",
    "allow-is-fullscreen",      "allow-is-minimized",
    "allow-is-maximized",       "allow-is-focused",
    "allow-is-decorated",       "allow-is-resizable",
    "allow-is-maximizable",     "allow-is-minimizable",
    "allow-is-closable",        "allow-is-visible",
    "allow-is-enabled",         "allow-title",
    "allow-current-monitor",    "allow-primary-monitor",
    "allow-monitor-from-point", "allow-available-monitors",
    "allow-cursor-position",    "allow-theme",
    "allow-is-always-on-top",   "allow-activity-name",
    "allow-scene-identifier",   "allow-internal-toggle-maximize",
};
// opener
constexpr std::string_view k_opener_commands[] = {
    "open_path",
    "open_url",
    "reveal_item_in_dir",
};
// open_path is left out of the defaults. The last member has no command behind it: it must equal
// default_urls_permission, whose entry carries the URL patterns that go with allow-open-url.
constexpr std::string_view k_opener_default[] = {
    "allow-open-url",
    "allow-reveal-item-in-dir",
    "allow-default-urls",
};

// Keys must be unique, because the catalogue is filled with emplace and a second row with the same
// key would be dropped. The core row has an empty command span, so it yields no permissions, just
// a default group whose members are written as key:identifier because they live under other keys.
// A new plugin needs its row here to reach the catalogue.
constexpr PluginRow k_plugins[] = {
    {"core", {}, k_core_default},
    {"core:app", k_core_app_commands, k_core_app_default},
    {"core:event", k_core_event_commands, k_core_event_default},
    {"core:image", k_core_image_commands, k_core_image_default},
    {"core:menu", k_core_menu_commands, k_core_menu_default},
    {"core:path", k_core_path_commands, k_core_path_default},
    {"core:resources", k_core_resources_commands, k_core_resources_default},
    {"core:tray", k_core_tray_commands, k_core_tray_default},
    {"core:webview", k_core_webview_commands, k_core_webview_default},
    {"core:window", k_core_window_commands, k_core_window_default},
    {"opener", k_opener_commands, k_opener_default},
};

// Each pattern becomes one scope object, for example {"url": "mailto:*"}. The first two have no
// slashes because mailto and tel addresses carry no host part; other schemes, such as file, match
// none of the four.
constexpr std::string_view k_default_url_patterns[] = {"mailto:*", "tel:*", "http://*",
                                                       "https://*"};

}  // namespace

// The span and the views inside its rows point at constants with static storage, so callers may
// keep them for the program's whole run.
std::span<const PluginRow> plugins() {
    return k_plugins;
}

// Also a view of static data; default_urls_entry copies each pattern into JSON.
std::span<const std::string_view> default_url_patterns() {
    return k_default_url_patterns;
}

}  // namespace tallyhop::config::catalogue_table
