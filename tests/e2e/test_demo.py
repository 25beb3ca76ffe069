"""The newcomers' demo (scripts/demo): the test build on the local demo site, without a display,
answers its bridge call with the refusal and saves a screenshot."""

import os
import subprocess
import sys
import tempfile
import unittest

from harness import binary_path, main

DEMO = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "demo", "demo.py")


class DemoTest(unittest.TestCase):
    def test_demo_shows_the_refused_call(self):
        with tempfile.TemporaryDirectory() as folder:
            picture = os.path.join(folder, "demo.png")
            result = subprocess.run([sys.executable, DEMO, binary_path(), "--screenshot", picture],
                                    capture_output=True, text=True, timeout=120)
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn("bridge call: refused:", result.stdout)
            self.assertIn("not allowed", result.stdout)
            with open(picture, "rb") as png:
                self.assertEqual(png.read(8), b"\x89PNG\r\n\x1a\n")


if __name__ == "__main__":
    main()
