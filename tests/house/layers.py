#!/usr/bin/env python3
"""Checks every include of every layer against the README's layer table.

The table under the README's "Layout" heading names each layer's folder(s) and the layers it may
use ("nothing", a list of folders, or "everything below"). Every file of a layer's folders
(sources and headers) may include its own layer's headers and those of the layers it may use;
any other include of a layer's header fails the check with the file, the line and the rule.

    layers.py [SOURCE_ROOT]
"""

import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*(?:include|import)\s+"([^"]+)"', re.M)
SOURCE_SUFFIXES = {".h", ".cpp", ".mm", ".inc"}


def read_table(readme):
    """The layer table as a list of (folders, may-use text), top layer first."""
    text = readme.read_text(encoding="utf-8")
    section = text.split("## Layout", 1)[1].split("\n## ", 1)[0]
    rows = []
    for line in section.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].startswith("`"):
            continue
        folders = re.findall(r"`([a-z_/]+)/`", cells[0])
        rows.append((folders, cells[2]))
    if not rows:
        sys.exit("layers: no layer table under the README's Layout heading")
    return rows


def allowed_uses(rows):
    """Folder -> the folders its files may include from (its own included)."""
    all_folders = [folder for folders, _ in rows for folder in folders]
    allowed = {}
    for index, (folders, may_use) in enumerate(rows):
        if may_use.startswith("everything below"):
            uses = [folder for lower, _ in rows[index + 1:] for folder in lower]
        elif may_use == "nothing":
            uses = []
        else:
            uses = [word for word in re.findall(r"[a-z_/]+", may_use) if word in all_folders]
            unknown = [w for w in re.findall(r"[a-z_]+", may_use) if w not in all_folders
                       and w not in ("and", "nothing")]
            if unknown:
                sys.exit(f"layers: the table's row for {folders} names unknown layers {unknown}")
        for folder in folders:
            allowed[folder] = set(uses) | {folder}
    return allowed


def layer_of(path, folders):
    """The most specific layer folder holding `path` (root-relative, with '/'), or None."""
    best = None
    for folder in folders:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def violations(root, allowed):
    found = []
    folders = list(allowed)
    for folder in folders:
        for file in sorted((root / folder).rglob("*")):
            relative = file.relative_to(root).as_posix()
            if file.suffix not in SOURCE_SUFFIXES or layer_of(relative, folders) != folder:
                continue
            text = file.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                target = layer_of(match.group(1), folders)
                if target is not None and target not in allowed[folder]:
                    line = text.count("\n", 0, match.start()) + 1
                    found.append(f"{relative}:{line}: includes \"{match.group(1)}\": "
                                 f"{folder}/ may use only {', '.join(sorted(allowed[folder]))}")
    return found


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else
                        pathlib.Path(__file__).resolve().parents[2])
    allowed = allowed_uses(read_table(root / "README.md"))
    found = violations(root, allowed)
    for line in found:
        print(line)
    print(f"{len(allowed)} layers, {len(found)} includes against the table")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
