#!/usr/bin/env python3
"""The catalogue check on the tree as it is, and on broken copies that it must refuse."""

import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CHECK = ROOT / "tests" / "house" / "catalogues.py"


def run_check(root):
    return subprocess.run([sys.executable, str(CHECK), "--root", str(root)], capture_output=True,
                          text=True)


def copy_tree(target):
    """The catalogues and the files they are made from."""
    shutil.copytree(ROOT / "po", target / "po")
    for line in (ROOT / "po" / "POTFILES").read_text().splitlines():
        if line and not line.startswith("#"):
            (target / line).parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(ROOT / line, target / line)


class CataloguesTest(unittest.TestCase):
    def test_the_catalogues_are_complete(self):
        result = run_check(ROOT)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_broken_catalogues_are_refused(self):
        cases = [
            # (file, text replaced, its replacement, what the check says)
            ("po/de.po", 'msgstr "Keine Treffer"', 'msgstr ""', "'No matches' is not translated"),
            ("po/fr.po", 'msgid "No matches"\nmsgstr', '#, fuzzy\nmsgid "No matches"\nmsgstr',
             "'No matches' is fuzzy"),
            ("po/es.po", '"{current} de {count}"', '"{current} de {total}"',
             "has other placeholders"),
            ("po/de.po", '"&Kopieren"', '"Kopieren"', "another number of mnemonics"),
            ("po/fr.po", '"&Imprimer\u2026"', '"&Imprimer..."', "lost its ellipsis"),
            ("po/de.po", 'msgid "Retry"\nmsgstr "Erneut versuchen"\n', "",
             "po/de.po: lacks 'Retry'"),
            ("po/es.po", 'msgid "Retry"', 'msgid "Try again"', "holds 'Try again'"),
            ("platform/find_position.cpp", '"No matches"', '"Nothing found"',
             "lacks 'Nothing found'"),
            ("po/de.po", 'msgstr "Keine Treffer"', 'msgstr "msgstr "Keine Treffer"',
             "msgfmt refuses it"),
        ]
        for file, old, new, message in cases:
            with self.subTest(file=file, message=message), tempfile.TemporaryDirectory() as tmp:
                copy = pathlib.Path(tmp)
                copy_tree(copy)
                broken = copy / file
                text = broken.read_text(encoding="utf-8")
                self.assertIn(old, text)
                broken.write_text(text.replace(old, new, 1), encoding="utf-8")
                result = run_check(copy)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertIn(message, result.stdout)

    def test_a_file_that_marks_texts_must_be_listed(self):
        with tempfile.TemporaryDirectory() as tmp:
            copy = pathlib.Path(tmp)
            copy_tree(copy)
            extra = copy / "platform" / "gtk" / "new_bar.cpp"
            extra.write_text('const auto label = translatable("&Open");\n')
            result = run_check(copy)
            self.assertNotEqual(result.returncode, 0, result.stdout)
            self.assertIn("platform/gtk/new_bar.cpp marks texts but is not listed", result.stdout)


if __name__ == "__main__":
    unittest.main()
