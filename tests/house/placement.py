#!/usr/bin/env python3
"""Each unit test lives in the folder of what it tests: a test file begins with the header of its
subject (its first include of a header of the tree), and that header belongs to the layer the
folder tests.
unit/app/ also holds what only the composition sees, a piece of one layer on the pieces of
another; such a file says so in its name (`<subject>_on_<what>_test.cpp`).

    python3 tests/house/placement.py ROOT     # prints each misplaced file; status 1 when any
"""

import pathlib
import re
import sys

# Folder of tests/unit/ -> the folder of the tree its tests' subjects lie in.
SUBJECTS = {"base": "base/", "url": "url/", "ipc": "ipc/", "config": "config/",
            "bridge": "bridge/", "platform": "platform/", "services": "services/",
            "gtk": "platform/gtk/", "macos": "platform/macos/", "app": "app/"}
BACKENDS = ("platform/gtk/", "platform/macos/", "platform/fake/")
# A folder's own fixtures ("service_test_support.h") are included without a folder.
INCLUDE = re.compile(r'^#include "([^"]+/[^"]+)"', re.MULTILINE)


def subject_of(text):
    match = INCLUDE.search(text)
    return (match.group(1), text[:match.start()].count("\n") + 1) if match else (None, 1)


def misplaced(root):
    unit = root / "tests" / "unit"
    for path in sorted(unit.glob("*/*.cpp")):
        folder = path.parent.name
        where = SUBJECTS.get(folder)
        shown = path.relative_to(root)
        if where is None:
            yield f"{shown}:1: tests/unit/{folder}/ is no folder of a layer's tests"
            continue
        subject, line = subject_of(path.read_text())
        if subject is None:
            yield f"{shown}:1: includes no header of what it tests"
            continue
        inside = subject.startswith(where) and not (
            where == "platform/" and subject.startswith(BACKENDS))
        if inside or (folder == "app" and "_on_" in path.name):
            continue
        owner = next((f for f, w in sorted(SUBJECTS.items(), key=lambda i: -len(i[1]))
                      if subject.startswith(w)), None)
        home = f"tests/unit/{owner}/" if owner else "the folder of its layer"
        yield f'{shown}:{line}: tests "{subject}": it belongs in {home}'


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    faults = list(misplaced(root))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
