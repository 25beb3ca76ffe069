// The "menu" service: the default menu as a resource, installing a menu as the menu bar, the
// application's window and help menu registrations, and the commands of single items.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/application_menu.h"
#include "services/command_service.h"
#include "services/core/menu_item_kind.h"
#include "services/resource_table.h"
#include "services/service_context.h"

namespace tallyhop::services {

// One item created by the page, or an entry of a menu the shell built.
class MenuItemResource : public Resource {
public:
    struct State {
        MenuItemKind kind = MenuItemKind::text;
        std::string id;
        std::string text;
        bool enabled = true;
        std::optional<bool> checked;  // check items only
        std::optional<std::string> accelerator;
        std::optional<std::uint32_t> icon;         // an image resource id
        std::optional<platform::MenuRole> role;    // Predefined items only
        std::optional<platform::AboutInfo> about;  // About items of a built menu
        // Submenus only. Changed only under the menu service's structure lock.
        std::vector<std::shared_ptr<MenuItemResource>> children;
        // The resource id the page knows this item by, once it has one.
        std::optional<ResourceId> rid;
    };

    explicit MenuItemResource(State state) : m_state(std::move(state)) {}

    State get() const {
        std::lock_guard lock(m_mutex);
        return m_state;
    }
    template <typename Change>
    void update(Change change) {
        std::lock_guard lock(m_mutex);
        change(m_state);
    }

private:
    mutable std::mutex m_mutex;
    State m_state;
};

// A whole menu (a menu bar): its identifier and top-level entries, held as the children of a
// root node so that menus and submenus share the item list commands.
class MenuResource : public Resource {
public:
    explicit MenuResource(std::shared_ptr<MenuItemResource> root) : m_root(std::move(root)) {}
    const std::shared_ptr<MenuItemResource>& root() const { return m_root; }

private:
    std::shared_ptr<MenuItemResource> m_root;
};

// Arguments and results:
//   new {kind, options?: {text, enabled, checked, accelerator, item (role name, Predefined)}} ->
//   rid; kind "Menu" gives an empty menu bar
//   create_default -> {rid, id}
//   set_as_app_menu {rid} -> null (installs a copy of the menu)
//   set_as_window_menu {rid, window?} -> null
//   set_as_windows_menu_for_nsapp / set_as_help_menu_for_nsapp {rid of a Submenu item} -> null
//   text / set_text {rid, kind, text}; is_enabled / set_enabled {rid, kind, enabled}
//   is_checked / set_checked {rid, checked}; set_accelerator {rid, kind, accelerator: text|null}
//   set_icon {rid, kind, icon: image rid|null}
// The item list commands take a menu ({rid, kind: "Menu"}) or a Submenu item ({rid, kind}):
//   append / prepend {rid, kind, items: [{rid, kind}, ...]} -> null
//   insert {rid, kind, items, position} -> null
//   remove {rid, kind, item: {rid, kind}} -> null
//   remove_at {rid, kind, position} -> {rid, kind} of the removed item, or null when none
//   items {rid, kind} -> [{rid, kind, id}, ...]
//   get {rid, kind, id} -> {rid, kind} of the item with that id at any depth, or null
//   popup {rid, kind, window?, at?} -> an error where the platform has no popup menus
// Entries of a built menu get resource ids when a command first hands them to the page.
class MenuService : public CommandService {
public:
    explicit MenuService(ServiceContext& app);
    std::string_view name() const override { return "menu"; }

private:
    void add_item_commands();
    void add_list_commands();
    Result<nlohmann::json> create_default();
    Result<nlohmann::json> set_as_app_menu(const ipc::Invocation& inv,
                                           std::optional<std::string> window = std::nullopt);
    Result<nlohmann::json> add_items(const ipc::Invocation& inv,
                                     std::optional<std::uint32_t> position);
    Result<nlohmann::json> remove_item(const ipc::Invocation& inv);
    Result<nlohmann::json> remove_at(const ipc::Invocation& inv);
    Result<nlohmann::json> list_items(const ipc::Invocation& inv);
    Result<nlohmann::json> get_item(const ipc::Invocation& inv);
    // The page's handle on an item, registering the item first when it has none.
    nlohmann::json page_handle(const std::shared_ptr<MenuItemResource>& item);

    ServiceContext& m_app;
    ResourceTable& m_resources;
    // Guards every children list, so that a containment check sees one consistent tree.
    std::mutex m_structure;
};

}  // namespace tallyhop::services
