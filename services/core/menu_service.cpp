/*
 * Runs the page's menu commands on a tree of shared item nodes and turns that tree into the
 * platform's menu model when it is installed. A menu is a MenuResource around a root node, while
 * items and submenus are MenuItemResources, and a page names either by rid and kind. Commands
 * resolve those references first, then read or change the tree while holding m_structure. A
 * default menu goes the other way, from platform entries to nodes, and its nodes get a rid when
 * the page first asks for them. Installing copies the tree under the lock and passes the copy to
 * the main thread.
 */
#include "services/core/menu_service.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "ipc/arguments.h"
#include "services/core/default_menu.h"
#include "services/core/image_resource.h"
#include "services/service_context.h"

namespace tallyhop::services {
namespace {

// Finds the item behind "rid". With check_kind set, the page must also send the item's real kind;
// an unknown kind name reads as nullopt, differs from every real kind and gives the same mismatch
// error.
Result<std::shared_ptr<MenuItemResource>> item_argument(const ipc::Invocation& inv,
                                                        ResourceTable& resources, bool check_kind) {
    auto rid = TRY(ipc::required_u32(inv, "rid"));
    auto item = resources.get<MenuItemResource>(rid);
    if (!item || !check_kind) {
        return item;
    }
    auto kind = TRY(ipc::required_string(inv, "kind"));
    const MenuItemKind actual = (*item)->get().kind;
    if (kind_from_name(kind) != actual) {
        return make_error("menu item " + std::to_string(rid) + " is a " +
                          std::string(kind_name(actual)) + ", not a " + kind);
    }
    return item;
}

// Builds the state of a new item from "kind" and "options". The rid is still open here, since the
// table gives it out when "new" adds the item.
Result<MenuItemResource::State> new_item_state(const ipc::Invocation& inv) {
    auto kind = TRY(ipc::required_string(inv, "kind"));
    // A whole menu is made by the "new" command itself, never as an item.
    const auto parsed = kind_from_name(kind);
    if (!parsed || *parsed == MenuItemKind::menu) {
        return make_error(ipc::invalid_args_message("kind", inv.command,
                                                    "unknown menu item kind `" + kind + "`"));
    }
    auto options = TRY(ipc::optional<nlohmann::json>(inv, "options"));
    // Missing options become an empty object, so each read below falls back to its default: empty
    // text, enabled, not checked.
    const nlohmann::json opts = options.value_or(nlohmann::json::object());
    MenuItemResource::State state;
    state.kind = *parsed;
    state.id = std::to_string(platform::next_menu_id());
    // The JSON reads throw when a value has the wrong type, such as {"enabled": "yes"}, or when
    // options is no object. The catch below turns that into an ordinary argument error.
    try {
        state.text = opts.value("text", std::string());
        state.enabled = opts.value("enabled", true);
        // checked is filled for Check items alone; is_checked and set_checked tell a Check item by
        // whether it has a value.
        if (state.kind == MenuItemKind::check) {
            state.checked = opts.value("checked", false);
        }
        // Both tests are needed: reading a missing key from a const object is undefined, and a
        // JSON null cannot be read as a string.
        if (opts.contains("accelerator") && !opts["accelerator"].is_null()) {
            state.accelerator = opts["accelerator"].get<std::string>();
        }
        if (state.kind == MenuItemKind::predefined) {
            auto role = platform::role_from_name(opts.value("item", std::string()));
            if (!role) {
                return make_error(ipc::invalid_args_message("options", inv.command,
                                                            "unknown predefined menu item"));
            }
            // A predefined item is labelled by its role, which replaces the text read from the
            // options above.
            state.text = platform::role_label(*role, "");
            state.role = *role;
        }
    } catch (const nlohmann::json::exception& e) {
        return make_error(
            ipc::invalid_args_message("options", inv.command, ipc::json_reader_message(e)));
    }
    return state;
}

Result<nlohmann::json> null_result() {
    return nlohmann::json(nullptr);
}

using ItemPtr = std::shared_ptr<MenuItemResource>;

// The root carries the menu's id and its children. It goes into the resource table inside a
// MenuResource and not as an item, so item lookups by rid do not reach it.
ItemPtr make_root(std::string id) {
    MenuItemResource::State state;
    state.kind = MenuItemKind::menu;
    state.id = std::move(id);
    return std::make_shared<MenuItemResource>(std::move(state));
}

// Converts one platform entry, with everything below it, into a node; entry_from_node is the way
// back. Ids, roles and About values are carried over so that a default menu can be installed
// again. No rid is set here: page_handle does that on demand.
ItemPtr node_from_entry(const platform::MenuEntry& entry) {
    MenuItemResource::State state;
    if (const auto* separator = std::get_if<platform::MenuSeparator>(&entry.value)) {
        state.kind = MenuItemKind::predefined;
        state.id = separator->id;
        state.role = platform::MenuRole::Separator;
    } else if (const auto* item = std::get_if<platform::MenuItem>(&entry.value)) {
        state.kind = MenuItemKind::predefined;
        state.id = item->id;
        state.text = item->label;
        state.enabled = item->enabled;
        state.role = item->role;
        state.about = item->about;
        // Kept as text, in the form that entry_from_node later compares with the role's own
        // accelerator.
        if (item->accelerator) {
            state.accelerator = item->accelerator->to_string();
        }
    } else {
        const auto& submenu = std::get<platform::Submenu>(entry.value);
        state.kind = MenuItemKind::submenu;
        state.id = submenu.id;
        state.text = submenu.title;
        state.enabled = submenu.enabled;
        for (const auto& child : submenu.entries) {
            state.children.push_back(node_from_entry(child));
        }
    }
    return std::make_shared<MenuItemResource>(std::move(state));
}

// Declared ahead because this function and entry_from_node call each other for nested submenus.
std::vector<platform::MenuEntry> entries_from_nodes(const std::vector<ItemPtr>& nodes);

// The menu bar model holds role items only: text, check and icon items have no place there yet
// and are left out of what gets installed.
std::optional<platform::MenuEntry> entry_from_node(const MenuItemResource& node) {
    const auto state = node.get();
    // A submenu is kept even when some or all of its children are left out: one holding a Check
    // item and a separator is installed with the separator alone.
    if (state.kind == MenuItemKind::submenu) {
        return platform::MenuEntry{platform::Submenu{state.id, state.text, state.enabled,
                                                     entries_from_nodes(state.children)}};
    }
    if (state.kind != MenuItemKind::predefined || !state.role) {
        return std::nullopt;
    }
    if (*state.role == platform::MenuRole::Separator) {
        return platform::MenuEntry{platform::MenuSeparator{state.id}};
    }
    platform::MenuItem item;
    item.id = state.id;
    item.role = *state.role;
    item.label = state.text;
    item.enabled = state.enabled;
    item.about = state.about;
    // Accelerator texts from the page are not parsed; the role's own one is kept while shown.
    const auto standard = platform::role_accelerator(*state.role);
    // Both sides are compared as text. An accelerator that was cleared or changed does not match,
    // so the item goes in without the role's key.
    if (standard && state.accelerator == standard->to_string()) {
        item.accelerator = standard;
    }
    return platform::MenuEntry{std::move(item)};
}

// Keeps the order of the nodes; those without an entry are skipped and leave no gap.
std::vector<platform::MenuEntry> entries_from_nodes(const std::vector<ItemPtr>& nodes) {
    std::vector<platform::MenuEntry> entries;
    for (const auto& node : nodes) {
        if (auto entry = entry_from_node(*node)) {
            entries.push_back(std::move(*entry));
        }
    }
    return entries;
}

// True when `node` is `target` or holds it at any depth.
bool holds(const ItemPtr& node, const ItemPtr& target) {
    // Compares the nodes themselves, not their ids. The recursion ends because add_items refuses
    // an insertion that would close a loop.
    if (node == target) {
        return true;
    }
    const auto children = node->get().children;
    return std::any_of(children.begin(), children.end(),
                       [&](const ItemPtr& child) { return holds(child, target); });
}

// Searches depth first: a node, then everything below it, then its next sibling. The first node
// with the id wins.
ItemPtr find_by_id(const std::vector<ItemPtr>& nodes, std::string_view id) {
    for (const auto& node : nodes) {
        const auto state = node->get();
        if (state.id == id) {
            return node;
        }
        if (auto found = find_by_id(state.children, id)) {
            return found;
        }
    }
    return nullptr;
}

// A {rid, kind} reference to an item resource, the kind checked against the item.
Result<ItemPtr> item_reference(const nlohmann::json& value, const ResourceTable& resources,
                               std::string_view key, std::string_view command) {
    // The types are tested before any read, so the get calls below cannot throw. A negative or
    // fractional rid fails here.
    if (!value.is_object() || !value.contains("rid") || !value["rid"].is_number_unsigned() ||
        !value.contains("kind") || !value["kind"].is_string()) {
        return make_error(
            ipc::invalid_args_message(key, command, "expected an object with rid and kind"));
    }
    const auto rid = value["rid"].get<std::uint64_t>();
    // JSON numbers may be wider than a rid: 4294967295 still passes, while 4294967296 is refused
    // before the cast.
    if (rid > UINT32_MAX) {
        return make_error(ipc::invalid_args_message(key, command, "rid out of range"));
    }
    auto item = TRY(resources.get<MenuItemResource>(static_cast<ResourceId>(rid)));
    const auto kind = value["kind"].get<std::string>();
    const MenuItemKind actual = item->get().kind;
    if (kind_from_name(kind) != actual) {
        return make_error("menu item " + std::to_string(rid) + " is a " +
                          std::string(kind_name(actual)) + ", not a " + kind);
    }
    return item;
}

// The item list of a menu ({rid, kind: "Menu"}) or of a Submenu item.
Result<ItemPtr> container_argument(const ipc::Invocation& inv, const ResourceTable& resources) {
    // Menus and submenus both come back as a node with children, so the list commands need not
    // tell them apart. They are looked up separately because a menu is stored as a MenuResource
    // and a submenu as a MenuItemResource.
    auto rid = TRY(ipc::required_u32(inv, "rid"));
    auto kind = TRY(ipc::required_string(inv, "kind"));
    const auto parsed = kind_from_name(kind);
    if (parsed == MenuItemKind::menu) {
        auto menu = TRY(resources.get<MenuResource>(rid));
        return menu->root();
    }
    // An unknown kind name is nullopt and ends here too.
    if (parsed != MenuItemKind::submenu) {
        return make_error("a " + kind + " holds no menu items");
    }
    // Reuses the reference check for the submenu. The rid must stay an unsigned type here, because
    // item_reference accepts unsigned JSON numbers only.
    return item_reference(nlohmann::json{{"rid", rid}, {"kind", kind}}, resources, "rid",
                          inv.command);
}

}  // namespace

// The handlers capture this, so the service must stay at its address for as long as commands can
// arrive.
MenuService::MenuService(ServiceContext& app)
    : CommandService(app.tasks()), m_app(app), m_resources(app.resources()) {
    add_command("new", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        // A missing or malformed kind is not reported here; the call falls through to
        // new_item_state, which reads it again and returns the error.
        if (auto kind = ipc::required_string(inv, "kind");
            kind && kind_from_name(*kind) == MenuItemKind::menu) {
            auto root = make_root(std::to_string(platform::next_menu_id()));
            return nlohmann::json(m_resources.add(std::make_shared<MenuResource>(root)));
        }
        auto state = TRY(new_item_state(inv));
        auto item = std::make_shared<MenuItemResource>(std::move(state));
        // The rid is known only after the item is in the table, so it is written back in a second
        // step. page_handle relies on it to return the same rid later.
        const auto rid = m_resources.add(item);
        item->update([&](auto& s) { s.rid = rid; });
        return nlohmann::json(rid);
    });
    add_command("create_default", [this](const ipc::Invocation&) { return create_default(); });
    add_command("set_as_app_menu",
                [this](const ipc::Invocation& inv) { return set_as_app_menu(inv); });
    // The application's Window and Help menus are an AppKit registration; elsewhere the
    // submenu is only checked.
    for (const char* command : {"set_as_windows_menu_for_nsapp", "set_as_help_menu_for_nsapp"}) {
        add_command(command, [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
            // The page's kind is not asked for, as the item's actual kind is tested next.
            auto item = TRY(item_argument(inv, m_resources, false));
            if (item->get().kind != MenuItemKind::submenu) {
                return make_error("menu item is not a Submenu");
            }
            return null_result();
        });
    }
    add_item_commands();
    add_list_commands();
}

void MenuService::add_list_commands() {
    // The three adding commands differ only in position: nullopt means the end of the list, 0 the
    // front, and "insert" takes its place from the page.
    add_command("append",
                [this](const ipc::Invocation& inv) { return add_items(inv, std::nullopt); });
    add_command("prepend", [this](const ipc::Invocation& inv) { return add_items(inv, 0); });
    add_command("insert", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto position = TRY(ipc::required_u32(inv, "position"));
        return add_items(inv, position);
    });
    add_command("remove", [this](const ipc::Invocation& inv) { return remove_item(inv); });
    add_command("remove_at", [this](const ipc::Invocation& inv) { return remove_at(inv); });
    add_command("items", [this](const ipc::Invocation& inv) { return list_items(inv); });
    add_command("get", [this](const ipc::Invocation& inv) { return get_item(inv); });
    add_command("popup", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        // The menu reference is still checked, so a bad rid or kind is reported ahead of the
        // missing support.
        TRY(container_argument(inv, m_resources));
        return make_error("popup menus are not supported on this platform");
    });
    // A window's menu bar here is the application menu: there is one window and GTK shows the
    // application menu in it, so a window menu is installed the same way.
    add_command("set_as_window_menu", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto window = TRY(ipc::optional_string(inv, "window"));
        return set_as_app_menu(inv, window);
    });
}

// Gives the page a {rid, kind} for a node, adding the node to the table if needed. The callers
// hold m_structure, which keeps two calls from registering one node under two rids.
nlohmann::json MenuService::page_handle(const ItemPtr& item) {
    auto state = item->get();
    auto known =
        state.rid ? m_resources.get<MenuItemResource>(*state.rid) : Result<ItemPtr>(make_error(""));
    // The stored rid counts only while the table still returns this very node for it. A node
    // without a rid, or one whose rid was closed, gets a new one; asking again then gives that
    // same rid.
    if (!known || *known != item) {
        state.rid = m_resources.add(item);
        item->update([&](auto& s) { s.rid = state.rid; });
    }
    return nlohmann::json{{"rid", *state.rid}, {"kind", kind_name(state.kind)}};
}

Result<nlohmann::json> MenuService::add_items(const ipc::Invocation& inv,
                                              std::optional<std::uint32_t> position) {
    auto container = TRY(container_argument(inv, m_resources));
    auto list = TRY(ipc::required<nlohmann::json>(inv, "items"));
    if (!list.is_array()) {
        return make_error(ipc::invalid_args_message("items", inv.command, "expected an array"));
    }
    // All references are resolved before the tree is changed, so one bad entry means that none of
    // the list is added.
    std::vector<ItemPtr> items;
    for (const auto& value : list) {
        auto item = TRY(item_reference(value, m_resources, "items", inv.command));
        items.push_back(std::move(item));
    }
    // The lock covers both the loop check and the insertion. Otherwise two calls, A into B and B
    // into A, could each pass the check and together form a loop that the recursive walks would
    // never leave.
    std::lock_guard lock(m_structure);
    for (const auto& item : items) {
        if (holds(item, container)) {
            return make_error("a submenu cannot hold itself");
        }
    }
    const auto size = container->get().children.size();
    const auto at = position.value_or(size);
    // A position equal to the size is valid and appends: a menu of 3 items takes 0 to 3, and 4 is
    // an error.
    if (at > size) {
        return make_error("position " + std::to_string(at) + " is out of range for a menu of " +
                          std::to_string(size) + " items");
    }
    // The new items stay in the order given, so prepending [x, y] to [a] yields [x, y, a].
    container->update([&](auto& s) {
        s.children.insert(s.children.begin() + static_cast<std::ptrdiff_t>(at), items.begin(),
                          items.end());
    });
    return null_result();
}

// Takes an item out of the container's direct children; items deeper down are not searched. The
// item keeps its place in the resource table and can be added elsewhere.
Result<nlohmann::json> MenuService::remove_item(const ipc::Invocation& inv) {
    auto container = TRY(container_argument(inv, m_resources));
    auto value = TRY(ipc::required<nlohmann::json>(inv, "item"));
    auto item = TRY(item_reference(value, m_resources, "item", inv.command));
    std::lock_guard lock(m_structure);
    bool removed = false;
    container->update([&](auto& s) {
        // Finds the node by identity and erases one occurrence, so an item listed twice keeps its
        // later place.
        auto found = std::find(s.children.begin(), s.children.end(), item);
        if (found != s.children.end()) {
            s.children.erase(found);
            removed = true;
        }
    });
    if (!removed) {
        // item_reference has already made sure that value is an object with a rid.
        return make_error("menu item " + value["rid"].dump() + " is not in this menu");
    }
    return null_result();
}

// A position past the end changes nothing and answers null, where "insert" would report an error.
Result<nlohmann::json> MenuService::remove_at(const ipc::Invocation& inv) {
    auto container = TRY(container_argument(inv, m_resources));
    auto position = TRY(ipc::required_u32(inv, "position"));
    std::lock_guard lock(m_structure);
    // Holds on to the node after the erase, so that page_handle can still register it and the page
    // can go on using it.
    ItemPtr removed;
    container->update([&](auto& s) {
        if (position < s.children.size()) {
            removed = s.children[position];
            s.children.erase(s.children.begin() + position);
        }
    });
    if (!removed) {
        return null_result();
    }
    return page_handle(removed);
}

// Lists the direct children in order and registers those that have no valid rid yet. Each entry is
// the usual handle plus the item's id.
Result<nlohmann::json> MenuService::list_items(const ipc::Invocation& inv) {
    auto container = TRY(container_argument(inv, m_resources));
    std::lock_guard lock(m_structure);
    auto list = nlohmann::json::array();
    for (const auto& child : container->get().children) {
        auto entry = page_handle(child);
        entry["id"] = child->get().id;
        list.push_back(std::move(entry));
    }
    return list;
}

Result<nlohmann::json> MenuService::get_item(const ipc::Invocation& inv) {
    auto container = TRY(container_argument(inv, m_resources));
    auto id = TRY(ipc::required_string(inv, "id"));
    std::lock_guard lock(m_structure);
    // Unlike "items", this looks into nested submenus as well; an unknown id answers null, not an
    // error.
    auto found = find_by_id(container->get().children, id);
    if (!found) {
        return null_result();
    }
    return page_handle(found);
}

void MenuService::add_item_commands() {
    // Wraps a read function as a command: look up the item, check its kind if asked, and pass its
    // state on. The flag and the function are captured by value because the handler outlives this
    // call.
    auto getter = [this](std::string name, bool check_kind, auto read) {
        add_command(std::move(name),
                    [this, check_kind, read](const ipc::Invocation& inv) -> Result<nlohmann::json> {
                        auto item = TRY(item_argument(inv, m_resources, check_kind));
                        return read(item->get());
                    });
    };
    getter("text", true, [](const MenuItemResource::State& s) -> Result<nlohmann::json> {
        return nlohmann::json(s.text);
    });
    getter("is_enabled", true, [](const MenuItemResource::State& s) -> Result<nlohmann::json> {
        return nlohmann::json(s.enabled);
    });
    getter("is_checked", false, [](const MenuItemResource::State& s) -> Result<nlohmann::json> {
        if (!s.checked) {
            return make_error("menu item is not a Check item");
        }
        return nlohmann::json(*s.checked);
    });

    // The setters change the item's state. set_as_app_menu copies that state when it is called, so
    // a later change is not part of the copy already handed over.
    add_command("set_text", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto item = TRY(item_argument(inv, m_resources, true));
        auto text = TRY(ipc::required_string(inv, "text"));
        item->update([&](auto& s) { s.text = text; });
        return null_result();
    });
    add_command("set_enabled", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto item = TRY(item_argument(inv, m_resources, true));
        auto enabled = TRY(ipc::required<bool>(inv, "enabled"));
        item->update([&](auto& s) { s.enabled = enabled; });
        return null_result();
    });
    add_command("set_checked", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto item = TRY(item_argument(inv, m_resources, false));
        auto checked = TRY(ipc::required<bool>(inv, "checked"));
        // Tested before the update so that checked stays without a value on other kinds of item.
        if (!item->get().checked) {
            return make_error("menu item is not a Check item");
        }
        item->update([&](auto& s) { s.checked = checked; });
        return null_result();
    });
    add_command("set_accelerator", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto item = TRY(item_argument(inv, m_resources, true));
        // Leaving the argument out clears the accelerator.
        auto accelerator = TRY(ipc::optional_string(inv, "accelerator"));
        item->update([&](auto& s) { s.accelerator = accelerator; });
        return null_result();
    });
    add_command("set_icon", [this](const ipc::Invocation& inv) -> Result<nlohmann::json> {
        auto item = TRY(item_argument(inv, m_resources, true));
        auto icon = TRY(ipc::optional_u32(inv, "icon"));
        if (icon) {
            // The lookup only confirms that the rid is an image; the state keeps the number, not
            // the image, so it does not keep the image alive.
            TRY(m_resources.get<ImageResource>(*icon));
        }
        item->update([&](auto& s) { s.icon = icon; });
        return null_result();
    });
}

Result<nlohmann::json> MenuService::create_default() {
    // The menu is built on the main thread, and the result is brought back here to be turned into
    // nodes.
    auto menu = TRY(m_app.run_on_main([this] {
        return build_default_menu(m_app.config(), m_app.platform().application_display_name());
    }));
    // The root takes over the platform menu's id, so the id in the reply is also the one used when
    // this menu is installed.
    auto root = make_root(menu.id);
    root->update([&](auto& s) {
        for (const auto& entry : menu.entries) {
            s.children.push_back(node_from_entry(entry));
        }
    });
    const auto rid = m_resources.add(std::make_shared<MenuResource>(root));
    return nlohmann::json{{"rid", rid}, {"id", menu.id}};
}

// Installs a copy of the menu. "set_as_window_menu" comes here as well, with a window label that
// must exist.
Result<nlohmann::json> MenuService::set_as_app_menu(const ipc::Invocation& inv,
                                                    std::optional<std::string> window) {
    auto rid = TRY(ipc::required_u32(inv, "rid"));
    auto menu = TRY(m_resources.get<MenuResource>(rid));
    // The copy is made in its own scope so that the lock is released before run_on_main. Waiting
    // for the main thread with m_structure held would stall other menu commands, and would
    // deadlock if that thread needed the lock.
    platform::ApplicationMenu copy;
    {
        std::lock_guard lock(m_structure);
        const auto root = menu->root()->get();
        copy.id = root.id;
        copy.entries = entries_from_nodes(root.children);
    }
    // The lambda is mutable so that the captured menu can be moved into the install call.
    TRY(m_app.run_on_main(
        [this, copy = std::move(copy), window = std::move(window)]() mutable -> Result<void> {
            // The window is looked up on the main thread, right before the install. The label
            // serves only for this check; the menu is installed the same way with or without it.
            if (window && !m_app.find_window(*window)) {
                return make_error("window `" + *window + "` not found");
            }
            return m_app.install_application_menu(std::move(copy));
        }));
    return null_result();
}

}  // namespace tallyhop::services
