#!/usr/bin/env python3
"""Compiles the portable core as a Mac would meet it: no GNU or Linux extensions.

macOS has POSIX and the BSD calls, but none of glibc's GNU additions (pipe2, accept4, gettid,
pthread_setname_np with a thread argument, ...) and no /proc. Linux builds cannot notice, since
g++ and clang++ both define _GNU_SOURCE for C++ there. This check compiles every source of one
library with clang and libc++ (libstdc++ itself needs _GNU_SOURCE), _GNU_SOURCE undefined and
strict POSIX.1-2008 feature macros, so that a GNU call fails to compile, and looks for paths
only Linux has. It takes clang 16 and its libc++, the first Debian libc++ with the C++20 ranges
algorithms. The flags of each source come from the build's compile_commands.json.

Apple's libc++ refuses at a macOS 10.15 target what it marks newer (std::to_chars for floating
point: macOS 13.3; atomic waits, latches, barriers, semaphores: macOS 11.0; std::pmr: macOS 14),
which upstream libc++ on Linux accepts: apple_libcxx/__availability turns libc++'s markers of
those into "unavailable", and APPLE_NEWER_NAMES names what has no marker.

Files whose non-Apple branch is Linux's own (each call beside its macOS counterpart) are named
with --linux-branches: they compile with _GNU_SOURCE and may name /proc.

  strict_posix.py --compile-commands FILE --target NAME [--linux-branches FILE...]
  strict_posix.py ... --replace OLD NEW --expect TEXT --file SOURCE
      checks, with SOURCE's flags, a copy of SOURCE in which OLD is replaced by NEW once, and
      succeeds only when the check fails with TEXT in its output: the demonstration that the
      check catches that fault.
"""

import argparse
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from broken_copy import broken_copy  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PRELUDE = os.path.join(HERE, "libcxx_on_glibc.h")

STRICT = ["-stdlib=libc++", "-U_GNU_SOURCE", "-D_POSIX_C_SOURCE=200809L", "-D_XOPEN_SOURCE=700"]

# Apple's libc++ markup, which upstream libc++ leaves off: the markers of facilities newer than
# macOS 10.15 made unavailable (the list is in the header).
APPLE_LIBCXX = os.path.join(HERE, "apple_libcxx")

# Facilities newer than macOS 10.15 that libc++ 16 gives no availability marker, by name.
APPLE_NEWER_NAMES = [
    (re.compile(r"\bstd::pmr::|#\s*include\s*<memory_resource>"), "std::pmr", "14.0"),
]

# Paths that exist on Linux alone; a portable source that names one works only there.
LINUX_ONLY_PATH = re.compile(r'"(/proc/|/sys/|/run/user|/etc/xdg|/usr/share/applications)')

KEPT_FLAG = re.compile(r"^-(I|isystem|D|U|std=|include)")


def kept_flags(arguments):
    """The include folders, definitions and standard of one compile command; the rest (warnings,
    sanitizers, optimisation, output) does not change what the source may call."""
    kept = []
    i = 0
    while i < len(arguments):
        argument = arguments[i]
        if argument in ("-I", "-isystem", "-D", "-U", "-include"):
            kept += [argument, arguments[i + 1]]
            i += 2
            continue
        if KEPT_FLAG.match(argument):
            kept.append(argument)
        i += 1
    return kept


def sources_of(compile_commands, target):
    with open(compile_commands) as f:
        entries = json.load(f)
    marker = f"CMakeFiles/{target}.dir/"
    result = []
    for entry in entries:
        arguments = entry.get("arguments") or shlex.split(entry["command"])
        output = entry.get("output") or next(
            (arguments[i + 1] for i, a in enumerate(arguments[:-1]) if a == "-o"), "")
        if marker in output and entry["file"].endswith(".cpp"):
            result.append((os.path.realpath(entry["file"]), kept_flags(arguments[1:]),
                           entry["directory"]))
    return sorted(result)


def check_source(clang, source, flags, directory, path, linux_branch):
    """Compiles `path` (the source itself or a broken copy of it) with `source`'s flags."""
    problems = []
    command = [clang, "-fsyntax-only", "-Wno-unused-command-line-argument"] + STRICT
    command += ["-isystem", APPLE_LIBCXX]
    if linux_branch:
        command.append("-D_GNU_SOURCE")
    else:
        command += ["-include", PRELUDE]
    # The copy's quoted includes still find the original's neighbours.
    command += ["-iquote", os.path.dirname(source)] + flags + [path]
    result = subprocess.run(command, capture_output=True, text=True, cwd=directory)
    if result.returncode != 0:
        problems.append(result.stdout + result.stderr)
    with open(path) as f:
        for number, line in enumerate(f, 1):
            for pattern, name, version in APPLE_NEWER_NAMES:
                if pattern.search(line):
                    problems.append(f"{source}:{number}: error: {name} is introduced in macOS "
                                    f"{version}; the shell supports macOS 10.15")
    if not linux_branch:
        with open(path) as f:
            for number, line in enumerate(f, 1):
                if LINUX_ONLY_PATH.search(line):
                    problems.append(f"{source}:{number}: error: a path only Linux has: "
                                    f"{line.strip()}")
    return problems


def check_target(args, replaced=None):
    """Checks every source of the target, or with `replaced` ({source: copy}) only that copy, in
    the source's place."""
    sources = sources_of(args.compile_commands, args.target)
    if not sources:
        sys.exit(f"no sources of {args.target} in {args.compile_commands}: build it first")
    linux_branches = {os.path.realpath(p) for p in args.linux_branches}
    replaced = replaced or {}
    if replaced:
        sources = [entry for entry in sources if entry[0] in replaced]
        if not sources:
            sys.exit(f"{next(iter(replaced))} is not a source of {args.target}")

    def one(entry):
        source, flags, directory = entry
        return check_source(args.clang, source, flags, directory, replaced.get(source, source),
                            source in linux_branches)

    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        problems = [p for result in pool.map(one, sources) for p in result]
    return problems, len(sources)


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--compile-commands", required=True)
    parser.add_argument("--target", required=True)
    parser.add_argument("--clang", default="clang++-16")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--linux-branches", nargs="*", default=[])
    parser.add_argument("--replace", nargs=2, metavar=("OLD", "NEW"))
    parser.add_argument("--expect")
    parser.add_argument("--file")
    args = parser.parse_args()

    if args.replace:
        if not args.expect or not args.file:
            sys.exit("--replace needs --expect and --file")
        source = os.path.realpath(args.file)
        with tempfile.TemporaryDirectory() as folder:
            copy = broken_copy(source, args.replace[0], args.replace[1], folder)
            problems, _ = check_target(args, {source: copy})
        output = "\n".join(problems)
        print(output)
        if not problems:
            print(f"FAILED: the broken copy of {args.file} passed the strict POSIX check")
            return 1
        if args.expect not in output:
            print(f"FAILED: the strict POSIX check failed, but not with '{args.expect}'")
            return 1
        print(f"ok: the strict POSIX check rejects the broken copy: {args.expect}")
        return 0

    problems, count = check_target(args)
    for problem in problems:
        print(problem)
    print(("FAILED" if problems else "ok") + f": {args.target}, {count} sources, strict POSIX")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
