"""A broken copy of a source file, for the checks that must fail on a fault of a known kind.

The copy replaces one exact piece of the original's text (which must occur exactly once, so the
fault lands where it was meant to) and keeps the original's file name, in a folder of its own; the
original's folder can stay on the include path for its quoted includes.
"""

import os
import sys


def broken_copy(path, old, new, folder):
    with open(path) as f:
        text = f.read()
    if text.count(old) != 1:
        sys.exit(f"the fault cannot be made: '{old}' occurs {text.count(old)} times in {path}")
    copy = os.path.join(folder, os.path.basename(path))
    with open(copy, "w") as f:
        f.write(text.replace(old, new))
    return copy
