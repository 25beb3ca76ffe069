#!/usr/bin/env python3
"""The layer check on the tree as it is, and on broken copies that it must refuse."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "tests" / "house" / "layers.py"
LAYER_FOLDERS = ["app", "services", "bridge", "config", "ipc", "platform", "url", "base"]


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


class LayersTest(unittest.TestCase):
    def test_the_tree_keeps_its_layers(self):
        result = run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_an_upward_include_is_refused(self):
        cases = [
            # (file that gains the include, the include, the rule it breaks)
            ("ipc/bridge_call.h", "services/service.h", "ipc/ may use only"),
            ("base/result.h", "url/url.h", "base/ may use only base"),
            ("platform/gtk/gtk_window.cpp", "app/application.h", "platform/gtk/ may use only"),
            ("platform/macos/menu_plan.cpp", "bridge/invoke_key.h", "platform/macos/ may use"),
        ]
        for file, include, rule in cases:
            with self.subTest(file=file, include=include), tempfile.TemporaryDirectory() as tmp:
                copy = pathlib.Path(tmp)
                shutil.copy(ROOT / "README.md", copy / "README.md")
                for folder in LAYER_FOLDERS:
                    shutil.copytree(ROOT / folder, copy / folder)
                broken = copy / file
                broken.write_text(f'#include "{include}"\n' + broken.read_text())
                result = run_check(copy)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(f'{file}:1: includes "{include}": {rule}', result.stdout)


if __name__ == "__main__":
    unittest.main()
