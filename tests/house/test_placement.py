#!/usr/bin/env python3
"""The placement check on the tree as it is, and on copies with a test in the wrong folder, which
it must refuse."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "tests" / "house" / "placement.py"


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), str(root)], capture_output=True, text=True)


class PlacementTest(unittest.TestCase):
    def test_every_unit_test_is_in_the_folder_of_what_it_tests(self):
        result = run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_a_test_in_another_folder_is_refused(self):
        cases = [
            # (a test file, where a copy of it goes, what the check says)
            ("services/menu_service_test.cpp", "app/menu_service_test.cpp",
             'tests "services/core/menu_service.h": it belongs in tests/unit/services/'),
            ("config/command_authorization_test.cpp", "services/command_authorization_test.cpp",
             'tests "config/command_authorization.h": it belongs in tests/unit/config/'),
            ("gtk/error_page_test.cpp", "platform/error_page_test.cpp",
             'tests "platform/gtk/error_page.h": it belongs in tests/unit/gtk/'),
            # A composition test in app/ says so in its name; without that it is misplaced.
            ("app/default_menu_on_macos_test.cpp", "app/macos_menu_plan_test.cpp",
             'tests "platform/macos/menu_plan.h": it belongs in tests/unit/macos/'),
            ("url/nfc_test.cpp", "extra/nfc_test.cpp", "tests/unit/extra/ is no folder"),
        ]
        for source, target, message in cases:
            with self.subTest(target=target), tempfile.TemporaryDirectory() as tmp:
                unit = pathlib.Path(tmp) / "tests" / "unit"
                shutil.copytree(ROOT / "tests" / "unit", unit)
                (unit / target).parent.mkdir(exist_ok=True)
                shutil.copy(unit / source, unit / target)
                result = run_check(pathlib.Path(tmp))
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(f"tests/unit/{target}:", result.stdout)
                self.assertIn(message, result.stdout)
                self.assertEqual(len(result.stdout.splitlines()), 1, result.stdout)

    def test_a_test_of_nothing_in_the_tree_is_refused(self):
        with tempfile.TemporaryDirectory() as tmp:
            unit = pathlib.Path(tmp) / "tests" / "unit"
            shutil.copytree(ROOT / "tests" / "unit", unit)
            (unit / "base" / "nothing_test.cpp").write_text(
                '#include <gtest/gtest.h>\n\n#include "local_fixture.h"\n')
            result = run_check(pathlib.Path(tmp))
            self.assertEqual(result.returncode, 1, result.stdout)
            self.assertIn("tests/unit/base/nothing_test.cpp:1: includes no header of what it tests",
                          result.stdout)


if __name__ == "__main__":
    unittest.main(verbosity=2)
