"""The menu service's default set on the granted shell: the default menu taken apart, items made,
put in order, renamed, disabled, checked, given keys and icons, removed, and the menu installed
as the application's: the real menu bar (its GTK widgets, read back through the test trace)
changes to it, in the window that was already open. Bad references and what this platform has
no place for (popup menus) are refused clearly. A German site's own menu ("Ansicht", not
"View") gets Reload, zoom, find and print where a Linux user looks for them, and Reload's keys
reload the page."""

import re
import time

from granted import GrantedTestCase, granted_page
from harness import main, wait_until

SCRIPT = """
const h = (rid, kind) => ({rid: rid, kind: kind});
async function ok(command, args) {
  const outcome = await call('plugin:menu|' + command, args);
  if ('error' in outcome) {
    throw new Error(command + ': ' + outcome.error);
  }
  return outcome.ok;
}
window.addEventListener('load', async () => {
  const r = {};
  try {
    const menu = await ok('create_default');
    const top = await ok('items', h(menu.rid, 'Menu'));
    const file = await ok('get', Object.assign(h(menu.rid, 'Menu'), {id: top[1].id}));
    r.top = await Promise.all(top.map((item) => ok('text', h(item.rid, item.kind))));
    r.file = await ok('text', h(file.rid, file.kind));
    r.missing = await ok('get', Object.assign(h(menu.rid, 'Menu'), {id: 'nope'}));
    const tools = await ok('new', {kind: 'Submenu', options: {text: 'Tools'}});
    const [copy, paste, all, separator] = await Promise.all(
        ['Copy', 'Paste', 'SelectAll', 'Separator'].map(
            (item) => ok('new', {kind: 'Predefined', options: {item: item}})));
    const check = await ok('new', {kind: 'Check', options: {text: 'Option', checked: true}});
    const T = h(tools, 'Submenu');
    r.append = await ok('append', Object.assign({}, T, {items: [h(copy, 'Predefined'),
                                                              h(separator, 'Predefined')]}));
    r.prepend = await ok('prepend', Object.assign({}, T, {items: [h(paste, 'Predefined')]}));
    r.insert = await ok('insert', Object.assign({}, T, {items: [h(all, 'Predefined')],
                                                         position: 1}));
    r.order = (await ok('items', T)).map((item) => item.rid);
    r.expected = [paste, all, copy, separator];
    r.remove = await ok('remove', Object.assign({}, T, {item: h(copy, 'Predefined')}));
    r.removeAgain = await call('plugin:menu|remove', Object.assign({}, T, {item: h(copy, 'Predefined')}));
    r.removeAt = await ok('remove_at', Object.assign({}, T, {position: 0}));
    r.paste = paste;
    r.removeAtPast = await ok('remove_at', Object.assign({}, T, {position: 9}));
    r.setText = await ok('set_text', Object.assign({}, T, {text: 'Tools!'}));
    r.text = await ok('text', T);
    r.enabledBefore = await ok('is_enabled', h(all, 'Predefined'));
    r.setEnabled = await ok('set_enabled', Object.assign(h(all, 'Predefined'), {enabled: false}));
    r.enabled = await ok('is_enabled', h(all, 'Predefined'));
    r.accelerator = await ok('set_accelerator', Object.assign(h(all, 'Predefined'),
                                                              {accelerator: 'CmdOrCtrl+Shift+A'}));
    r.checked = await ok('is_checked', {rid: check});
    r.setChecked = await ok('set_checked', {rid: check, checked: false});
    r.unchecked = await ok('is_checked', {rid: check});
    const image = (await call('plugin:image|new', {rgba: [0, 0, 0, 255], width: 1, height: 1})).ok;
    r.setIcon = await ok('set_icon', Object.assign(h(check, 'Check'), {icon: image}));
    r.windowsMenu = await ok('set_as_windows_menu_for_nsapp', T);
    r.helpMenu = await ok('set_as_help_menu_for_nsapp', T);
    r.appendTools = await ok('append', {rid: menu.rid, kind: 'Menu', items: [T]});
    r.refused = await calls([
      ['not a check', 'plugin:menu|is_checked', {rid: copy}],
      ['wrong kind', 'plugin:menu|text', h(all, 'Check')],
      ['unknown rid', 'plugin:menu|text', h(999999, 'Submenu')],
      ['unknown kind', 'plugin:menu|new', {kind: 'Gadget'}],
      ['unknown item', 'plugin:menu|new', {kind: 'Predefined', options: {item: 'Fly'}}],
      ['items not a list', 'plugin:menu|append', Object.assign({}, T, {items: 3})],
      ['itself', 'plugin:menu|append', Object.assign({}, T, {items: [T]})],
      ['insert past the end', 'plugin:menu|insert',
       Object.assign({}, T, {items: [h(copy, 'Predefined')], position: 7})],
      ['icon unknown', 'plugin:menu|set_icon', Object.assign(h(check, 'Check'), {icon: 999999})],
      ['not a submenu', 'plugin:menu|set_as_help_menu_for_nsapp', h(copy, 'Predefined')],
      ['popup', 'plugin:menu|popup', {rid: menu.rid, kind: 'Menu', at: {x: 5, y: 5}}],
      ['window menu elsewhere', 'plugin:menu|set_as_window_menu', {rid: menu.rid, window: 'nope'}]]);
    await step('install');
    r.install = await ok('set_as_app_menu', {rid: menu.rid});
    report('installed', r);
    await step('window-menu');
    await ok('set_text', Object.assign({}, T, {text: 'Gear'}));
    report('window-menu', await ok('set_as_window_menu', {rid: menu.rid, window: 'main'}));
  } catch (error) {
    report('installed', {failed: String(error), so_far: r});
  }
});
"""

# A German site's menu bar of its own: its titles say nothing the shell knows, its roles do.
GERMAN_SCRIPT = """
const h = (rid, kind) => ({rid: rid, kind: kind});
const ok = async (command, args) => (await call('plugin:menu|' + command, args)).ok;
async function submenu(title, roles) {
  const items = [];
  for (const role of roles) {
    items.push(h(await ok('new', {kind: 'Predefined', options: {item: role}}), 'Predefined'));
  }
  const rid = await ok('new', {kind: 'Submenu', options: {text: title}});
  await ok('append', {rid: rid, kind: 'Submenu', items: items});
  return h(rid, 'Submenu');
}
window.addEventListener('load', async () => {
  if (sessionStorage.getItem('installed')) {
    report('reloaded', {});
    return;
  }
  const menu = await ok('new', {kind: 'Menu'});
  const items = [await submenu('Datei', ['CloseWindow']),
                 await submenu('Bearbeiten', ['Undo', 'Copy', 'Paste']),
                 await submenu('Ansicht', ['Fullscreen'])];
  await ok('append', {rid: menu, kind: 'Menu', items: items});
  sessionStorage.setItem('installed', '1');
  report('installed', await call('plugin:menu|set_as_app_menu', {rid: menu}));
});
"""

GERMAN = {"LANGUAGE": "", "LC_ALL": "", "LC_MESSAGES": "", "LANG": "de_DE.UTF-8"}


def menu_bars(shell):
    return [line.split("menu bar: ", 1)[1] for line in shell.stderr().splitlines()
            if "tallyhop-test: menu bar: " in line]


class GrantedMenuTest(GrantedTestCase):
    def test_menu_commands_change_the_real_menu_bar(self):
        shell = self.start_granted_shell(granted_page(SCRIPT), TALLYHOP_TEST_TRACE="1")
        first = wait_until(lambda: menu_bars(shell), 20, what="the first menu bar")
        self.assertNotIn("Tools", first[0])
        self.go("install")
        r = self.site.wait_report("installed", timeout=30)
        self.assertNotIn("failed", r, r)
        self.assertEqual(r["top"], ["Tallyhop", "File", "Edit", "View", "Window", "Help"])
        self.assertEqual(r["file"], "File")
        self.assertIsNone(r["missing"])
        self.assertEqual(r["order"], r["expected"])
        for name in ["append", "prepend", "insert", "remove", "removeAtPast", "setText",
                     "setEnabled", "accelerator", "setChecked", "setIcon", "windowsMenu",
                     "helpMenu", "appendTools", "install"]:
            self.assertIsNone(r[name], name)
        self.assertIn("is not in this menu", r["removeAgain"]["error"])
        self.assertEqual(r["removeAt"], {"rid": r["paste"], "kind": "Predefined"})
        self.assertEqual(r["text"], "Tools!")
        self.assertEqual((r["enabledBefore"], r["enabled"]), (True, False))
        self.assertEqual((r["checked"], r["unchecked"]), (True, False))
        refused = r["refused"]
        self.assertEqual(refused["not a check"], {"error": "menu item is not a Check item"})
        self.assertEqual(refused["popup"],
                         {"error": "popup menus are not supported on this platform"})
        self.assertEqual(refused["not a submenu"], {"error": "menu item is not a Submenu"})
        self.assertEqual(refused["itself"], {"error": "a submenu cannot hold itself"})
        self.assertEqual(refused["window menu elsewhere"], {"error": "window `nope` not found"})
        self.assertIn("out of range", refused["insert past the end"]["error"])
        self.assertIn("unknown menu item kind `Gadget`", refused["unknown kind"]["error"])
        self.assertIn("unknown predefined menu item", refused["unknown item"]["error"])
        self.assertIn("expected an array", refused["items not a list"]["error"])
        for name in ["wrong kind", "unknown rid", "icon unknown"]:
            self.assertIsInstance(refused[name].get("error"), str, name)

        # The window that was open draws the installed menu: the new submenu with its one
        # item, disabled, after the default ones, which still work.
        bars = wait_until(lambda: [b for b in menu_bars(shell) if "Tools!" in b], 20,
                          what="the installed menu bar")
        entries = dict(re.match(r"([^:]*):(.*)", part.strip()).groups()
                       for part in bars[-1].split(";"))
        self.assertEqual(list(entries), ["Tallyhop", "File", "Edit", "View", "Window", "Help",
                                         "Tools!"])
        self.assertEqual(entries["Tools!"].strip(), "!Select All")
        self.assertEqual(entries["File"].strip(), "Close Window|-|Print\u2026")
        self.go("window-menu")
        self.assertIsNone(self.site.wait_report("window-menu", timeout=30))
        wait_until(lambda: any("; Gear: !Select All" in b for b in menu_bars(shell)), 20,
                   what="the window menu")
        shell.click(90, 12)  # "File" in the new menu bar, then its first item
        time.sleep(0.5)
        shell.key("Down")
        shell.key("Return")
        self.assertEqual(shell.wait_exit(), 0)

    def test_a_german_menu_gets_reload_and_its_keys(self):
        shell = self.start_granted_shell(granted_page(GERMAN_SCRIPT), TALLYHOP_TEST_TRACE="1",
                                         **GERMAN)
        self.assertEqual(self.site.wait_report("installed", timeout=30), {"ok": None})
        bars = wait_until(lambda: [b for b in menu_bars(shell) if "Ansicht" in b], 20,
                          what="the German menu bar")
        entries = dict(re.match(r"([^:]*):(.*)", part.strip()).groups()
                       for part in bars[-1].split(";"))
        self.assertEqual(list(entries), ["Datei", "Bearbeiten", "Ansicht"])
        self.assertEqual(entries["Ansicht"].strip(),
                         "Neu laden|-|Vergr\u00f6\u00dfern|Verkleinern|Originalgr\u00f6\u00dfe|-|"
                         "Vollbild")
        self.assertTrue(entries["Datei"].strip().endswith("|-|Drucken \u2026"), entries["Datei"])
        self.assertIn("|-|Suchen \u2026|", entries["Bearbeiten"])
        for count, combo in ((1, "ctrl+r"), (2, "F5")):
            shell.key(combo)
            self.site.wait_report("reloaded", timeout=20, count=count)


if __name__ == "__main__":
    main()
