#!/usr/bin/env python3
"""Every test of the build carries one of the suite's kinds as a label (unit, e2e, macos, house),
so `ctest -L KIND` selects the whole kind: the tests each kind selects add up to every test.

    python3 tests/house/test_labels.py BUILD_DIR
"""

import json
import subprocess
import sys
import unittest

KINDS = ("unit", "e2e", "macos", "house")


def tests_of(build):
    listing = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, check=True,
                             capture_output=True, text=True).stdout
    tests = {}
    for test in json.loads(listing)["tests"]:
        labels = []
        for prop in test.get("properties", []):
            if prop["name"] == "LABELS":
                labels = prop["value"]
        tests[test["name"]] = labels
    return tests


class Labels(unittest.TestCase):
    def test_every_test_has_a_kind(self):
        tests = tests_of(BUILD)
        self.assertGreater(len(tests), 100)
        unlabelled = sorted(name for name, labels in tests.items()
                            if not any(kind in labels for kind in KINDS))
        self.assertEqual(unlabelled, [], "tests without a kind label")
        units = [name for name, labels in tests.items() if "unit" in labels]
        self.assertTrue(any(name.startswith("base.") for name in units), "no unit test of base/")


if __name__ == "__main__":
    BUILD = sys.argv.pop(1)
    unittest.main(verbosity=2)
