#!/usr/bin/env python3
"""Checks the translation catalogues against the source: every text marked for translation in a
file that po/POTFILES names (translate(), translate_plural(), translatable(), the desktop entry's
and the metadata's translatable fields) is in every po/LANG.po of po/LINGUAS, translated and not
fuzzy, and no catalogue holds a text the source no longer has; msgfmt --check accepts each. A
translation keeps the source's "{name}" placeholders, its one "&" mnemonic marker and its closing
ellipsis. A source file that marks texts but is not in po/POTFILES fails too.

    catalogues.py [--root DIR]     check
    catalogues.py --update         bring the catalogues up to date with the source (msgmerge),
                                   after which the new texts need translating
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Our marking functions, and the desktop entry's translatable keys (-k alone drops the defaults).
KEYWORDS = ["-k", "-ktranslate", "-ktranslate_plural:1,2", "-ktranslatable", "-kName",
            "-kGenericName", "-kComment", "-kKeywords"]
MARKED = re.compile(r'\b(translate|translate_plural|translatable)\("')
PLACEHOLDER = re.compile(r"\{[A-Za-z_]+\}")


def listed(root, name):
    with open(os.path.join(root, "po", name), encoding="utf-8") as handle:
        return [line.strip() for line in handle if line.strip() and not line.startswith("#")]


def extract(root, folder):
    pot = os.path.join(folder, "tallyhop.pot")
    subprocess.run(["xgettext", "--from-code=UTF-8", "--add-location=file", "--package-name=tallyhop",
                    "-o", pot] + KEYWORDS + listed(root, "POTFILES"), cwd=root, check=True)
    return pot


def unquote(text):
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)),
                  text[1:-1])


def parse(path):
    """msgid -> {"plural": ..., "strings": [msgstr...], "fuzzy": bool}; obsolete entries left out."""
    entries, current, field = {}, None, None

    def close():
        if current is not None and current.get("msgid"):
            entries[current["msgid"]] = current

    with open(path, encoding="utf-8") as handle:
        for line in handle:
            line = line.rstrip("\n")
            if line.startswith("#~"):
                continue
            if line.startswith("#,") and "fuzzy" in line:
                close()
                current, field = {"fuzzy": True, "strings": {}}, None
                continue
            match = re.match(r'(msgid_plural|msgid|msgstr(?:\[(\d+)\])?) (".*")$', line)
            if match:
                keyword = match.group(1)
                if keyword == "msgid":
                    if current is None or "msgid" in current:
                        close()
                        current = {"fuzzy": False, "strings": {}}
                    current["msgid"] = unquote(match.group(3))
                    field = ("msgid",)
                elif keyword == "msgid_plural":
                    current["plural"] = unquote(match.group(3))
                    field = ("plural",)
                else:
                    index = int(match.group(2) or 0)
                    current["strings"][index] = unquote(match.group(3))
                    field = ("strings", index)
            elif line.startswith('"') and field is not None:
                if field[0] == "strings":
                    current["strings"][field[1]] += unquote(line)
                else:
                    current[field[0]] += unquote(line)
    close()
    return entries


def mnemonics(text):
    return len(re.findall(r"&(?=[^&\s])", text.replace("&&", "")))


def problems_of(language, source, catalogue):
    found = []
    for msgid in sorted(set(source) - set(catalogue)):
        found.append("lacks %r" % msgid)
    for msgid in sorted(set(catalogue) - set(source)):
        found.append("holds %r, which the source no longer has" % msgid)
    for msgid in sorted(set(source) & set(catalogue)):
        entry = catalogue[msgid]
        strings = [entry["strings"][i] for i in sorted(entry["strings"])]
        english = [msgid, source[msgid].get("plural", msgid)]
        if entry["fuzzy"]:
            found.append("%r is fuzzy" % msgid)
        if not strings or any(not text for text in strings):
            found.append("%r is not translated" % msgid)
            continue
        for text in strings:
            if set(PLACEHOLDER.findall(text)) != set(PLACEHOLDER.findall(english[0])):
                found.append("%r: %r has other placeholders" % (msgid, text))
            if mnemonics(english[0]) != mnemonics(text):
                found.append("%r: %r has another number of mnemonics" % (msgid, text))
            if english[0].endswith("\u2026") and not text.endswith("\u2026"):
                found.append("%r: %r lost its ellipsis" % (msgid, text))
    return ["po/%s.po: %s" % (language, problem) for problem in found]


def unlisted(root):
    """Source files that mark texts but are not in po/POTFILES."""
    names = set(listed(root, "POTFILES"))
    missing = []
    for folder in ("platform", "app", "services"):
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if not name.endswith((".cpp", ".h")) or name == "translation.h":
                    continue
                path = os.path.join(directory, name)
                with open(path, encoding="utf-8") as handle:
                    if MARKED.search(handle.read()):
                        relative = os.path.relpath(path, root)
                        if relative not in names:
                            missing.append("po/POTFILES: %s marks texts but is not listed"
                                           % relative)
    return missing


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=ROOT)
    parser.add_argument("--update", action="store_true")
    arguments = parser.parse_args()
    root = arguments.root
    with tempfile.TemporaryDirectory() as folder:
        pot = extract(root, folder)
        if arguments.update:
            for language in listed(root, "LINGUAS"):
                path = os.path.join(root, "po", language + ".po")
                subprocess.run(["msgmerge", "--quiet", "--update", "--backup=off",
                                "--no-fuzzy-matching", "--add-location=file", path, pot],
                               check=True)
                subprocess.run(["msgattrib", "--no-obsolete", "-o", path, path], check=True)
            return 0
        source = parse(pot)
        problems = unlisted(root)
        for language in listed(root, "LINGUAS"):
            path = os.path.join(root, "po", language + ".po")
            if not os.path.exists(path):
                problems.append("po/%s.po: missing" % language)
                continue
            checked = subprocess.run(["msgfmt", "--check", "-o", os.devnull, path],
                                     capture_output=True, text=True)
            if checked.returncode != 0:
                problems.append("po/%s.po: msgfmt refuses it: %s" % (language,
                                                                   checked.stderr.strip()))
                continue
            problems += problems_of(language, source, parse(path))
    for problem in problems:
        print(problem)
    print("%d texts, %d languages: %s" % (len(source), len(listed(root, "LINGUAS")),
                                          "%d problems" % len(problems) if problems else "complete"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
