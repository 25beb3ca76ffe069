"""The capability tool on good and broken files, as the build runs it.

A broken file must fail with its path, the entry and the reason, and write nothing; the shipped
program (no capability files) must get exactly the empty grant tables; the granted test shell's
files must resolve to the grants its end-to-end tests rely on.
"""

import json
import os
import pathlib
import subprocess
import tempfile
import unittest

TOOL = os.environ["TALLYHOP_CAPABILITY_TOOL"]
# The generated grants of the program as built here; empty where this build makes no program.
SHIPPED_GRANTS = os.environ.get("TALLYHOP_SHIPPED_GRANTS", "")
SOURCE = pathlib.Path(__file__).resolve().parents[2]
E2E_CAPABILITIES = sorted((SOURCE / "tests/e2e/capabilities").glob("*.json"))


def capability(**fields):
    base = {"identifier": "broken", "windows": ["main"], "permissions": ["core:app:allow-name"]}
    base.update(fields)
    return {k: v for k, v in base.items() if v is not None}


# (case, capability JSON or raw text, the reason the tool must give)
BROKEN = [
    ("not json", "{\"identifier\": ", "not a JSON text"),
    ("not an object", [1], "a capability is a JSON object"),
    ("unknown key", capability(window=["main"]), 'capability: unknown key "window"'),
    ("no identifier", capability(identifier=None), "identifier: expected a non-empty text"),
    ("no window or webview", capability(windows=None), "names no window and no web view"),
    ("bad window glob", capability(windows=["ma[in"]), 'windows[0] "ma[in": bad label glob'),
    ("bad webview glob", capability(webviews=["[]"]), 'webviews[0] "[]": bad label glob'),
    ("windows not a list", capability(windows="main"), "windows: expected a list of texts"),
    ("bad URL pattern", capability(remote={"urls": ["https://(bad/*"]}),
     'remote.urls[0] "https://(bad/*": bad URL pattern'),
    ("unknown remote key", capability(remote={"url": ["https://a/*"]}),
     'remote: unknown key "url"'),
    ("local false, no remote", capability(local=False), "applies nowhere"),
    ("local not a boolean", capability(local="yes"), "local: expected true or false"),
    ("no permissions", capability(permissions=[]), "expected a list of at least one permission"),
    ("unknown permission", capability(permissions=["core:window:allow-fly"]),
     'permissions[0] "core:window:allow-fly": unknown permission "allow-fly" of "core:window"'),
    ("unknown key of permission", capability(permissions=["core:windows:default"]),
     'unknown permission key "core:windows"'),
    ("unqualified permission", capability(permissions=["default"]),
     'expected a permission as "key:identifier"'),
    ("permission of wrong type", capability(permissions=[7]),
     "permissions[0]: expected a permission name or an object"),
    ("unknown key in permission object",
     capability(permissions=[{"identifier": "opener:allow-open-url", "alow": []}]),
     'permissions[0]: unknown key "alow"'),
    ("scope entries on a key without scopes",
     capability(permissions=[{"identifier": "core:window:default", "allow": [{"url": "*"}]}]),
     '"core:window" takes no scope entries'),
    ("scope entry of the wrong shape",
     capability(permissions=[{"identifier": "opener:allow-open-url", "allow": [{"uri": "x"}]}]),
     'allow[0] {"uri":"x"}: malformed opener scope entry'),
    ("scope entry with a bad app rule",
     capability(permissions=[{"identifier": "opener:allow-open-url",
                              "deny": [{"url": "https://*", "app": 3}]}]),
     "deny[0]"),
    ("scope entry with a bad glob",
     capability(permissions=[{"identifier": "opener:allow-open-url",
                              "allow": [{"url": "https://[a/*"}]}]),
     "invalid url pattern in the opener scope \"https://[a/*\""),
    ("scope list not a list",
     capability(permissions=[{"identifier": "opener:allow-open-url", "allow": {"url": "x"}}]),
     "permissions[0].allow: expected a list of scope entries"),
]


def run_tool(*arguments):
    return subprocess.run([TOOL, *map(str, arguments)], capture_output=True, text=True,
                          timeout=60)


def describe(*files):
    done = run_tool("--describe", *files)
    if done.returncode != 0:
        raise AssertionError(done.stderr)
    return json.loads(done.stdout)


class BrokenFilesFailTheBuild(unittest.TestCase):
    def test_each_broken_file_names_file_entry_and_reason(self):
        with tempfile.TemporaryDirectory() as folder:
            output = pathlib.Path(folder, "grants.cpp")
            for case, content, reason in BROKEN:
                with self.subTest(case):
                    path = pathlib.Path(folder, case.replace(" ", "_") + ".json")
                    path.write_text(content if isinstance(content, str) else json.dumps(content))
                    done = run_tool(output, E2E_CAPABILITIES[0], path)
                    self.assertEqual(done.returncode, 1, done.stderr)
                    self.assertIn(f"capability error: {path}: ", done.stderr)
                    self.assertIn(reason, done.stderr)
                    self.assertFalse(output.exists(), "a failing run writes nothing")

    def test_a_missing_file_and_a_repeated_identifier_fail(self):
        done = run_tool("--describe", "/nonexistent/capability.json")
        self.assertEqual(done.returncode, 1)
        self.assertIn("/nonexistent/capability.json: cannot be read", done.stderr)
        done = run_tool("--describe", E2E_CAPABILITIES[0], E2E_CAPABILITIES[0])
        self.assertEqual(done.returncode, 1)
        self.assertIn("is defined twice", done.stderr)


class ShippedProgram(unittest.TestCase):
    def test_the_shipped_build_names_no_capability(self):
        self.assertEqual(os.environ.get("TALLYHOP_SHIPPED_CAPABILITIES", ""), "")

    def test_no_files_give_the_empty_tables_the_program_was_built_with(self):
        self.assertEqual(describe(), {"allowed": {}, "denied": {}, "grant_scopes": {},
                                      "plugin_scopes": {}})
        with tempfile.TemporaryDirectory() as folder:
            output = pathlib.Path(folder, "grants.cpp")
            self.assertEqual(run_tool(output).returncode, 0)
            self.assertIn("GrantTables granted_capabilities() {\n    return {};\n}",
                          output.read_text())
            if not SHIPPED_GRANTS:
                self.skipTest("this build makes no program")
            self.assertEqual(output.read_text(), pathlib.Path(SHIPPED_GRANTS).read_text())


class GrantedTestShell(unittest.TestCase):
    """The grants the test_granted_*.py tests rely on, resolved from their files."""

    @classmethod
    def setUpClass(cls):
        cls.tables = describe(*E2E_CAPABILITIES)

    def test_default_sets_reach_every_default_command_for_the_main_window(self):
        allowed = self.tables["allowed"]
        local_main = {"local": True, "windows": ["main"], "webviews": [], "scope": None}
        for name in ["plugin:window|internal_toggle_maximize", "plugin:window|title",
                     "plugin:webview|webview_size", "plugin:menu|set_as_app_menu",
                     "plugin:event|listen", "plugin:resources|close", "plugin:tray|new",
                     "plugin:image|from_path", "plugin:path|resolve_directory",
                     "plugin:app|supports_multiple_windows", "plugin:opener|reveal_item_in_dir"]:
            self.assertIn(local_main, allowed[name], name)
        counts = {}
        for name in allowed:
            plugin = name.split("|")[0]
            if local_main in allowed[name]:
                counts[plugin] = counts.get(plugin, 0) + 1
        self.assertEqual(counts, {"plugin:app": 8, "plugin:event": 4, "plugin:image": 5,
                                  "plugin:menu": 22, "plugin:path": 8, "plugin:resources": 1,
                                  "plugin:tray": 12, "plugin:webview": 4, "plugin:window": 28,
                                  "plugin:opener": 2})
        self.assertNotIn("plugin:window|set_title", allowed)
        self.assertEqual([e["url"] for e in self.tables["plugin_scopes"]["opener"]["allow"]],
                         ["mailto:*", "tel:*", "http://*", "https://*"])

    def test_remote_patterns_and_deny_entries(self):
        allowed = self.tables["allowed"]
        remote = {"remote": "https://www.tallyhop.app/*", "windows": ["ma*"],
                  "webviews": [], "scope": None}
        self.assertIn(remote, allowed["plugin:app|name"])
        self.assertNotIn(remote, allowed["plugin:app|identifier"])
        [path_grant] = allowed["plugin:opener|open_path"]
        scope = self.tables["grant_scopes"][str(path_grant["scope"])]
        self.assertEqual(scope, {"allow": [{"path": "$HOME/**"}],
                                 "deny": [{"path": "$HOME/private/**"}]})
        url_grants = [g for g in allowed["plugin:opener|open_url"] if g["scope"] is not None]
        self.assertEqual(self.tables["grant_scopes"][str(url_grants[0]["scope"])],
                         {"allow": [], "deny": [{"url": "https://www.other.example/*"}]})
        self.assertEqual(self.tables["denied"], {"plugin:app|version": [
            {"remote": "https://www.tallyhop.app/denied/*", "windows": [],
             "webviews": ["*"], "scope": None}]})


if __name__ == "__main__":
    unittest.main()
