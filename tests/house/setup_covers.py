#!/usr/bin/env python3
"""Runs a command under strace and checks that every Debian package it loads a file from is one
that scripts/setup installs on a fresh machine: named there, or reached from a named package
through Depends or Pre-Depends (not Recommends, which scripts/setup does not install), or
essential. A package that is present only because something recommended it passes on a
developer's machine and fails on a fresh one; this check fails on both.

    setup_covers.py [--optional PACKAGE]... -- COMMAND [ARG...]

--optional names a package the command loads only when it is there (a module tried in a
try/catch), which a fresh machine may lack.
"""

import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def named_packages():
    listed = subprocess.run([os.path.join(ROOT, "scripts", "setup"), "--list"],
                            check=True, capture_output=True, text=True).stdout
    return set(listed.split())


def installed_packages():
    """Installed package -> (dependency groups, provided names, essential)."""
    fields = "${Package}\t${db:Status-Abbrev}\t${Depends}, ${Pre-Depends}\t${Provides}\t${Essential}\n"
    out = subprocess.run(["dpkg-query", "-W", "-f=" + fields], check=True, capture_output=True,
                         text=True).stdout
    packages = {}
    for line in out.splitlines():
        name, status, depends, provides, essential = line.split("\t")
        if not status.startswith("ii"):
            continue
        groups = []
        for group in depends.split(","):
            alternatives = [re.split(r"[\s(:]", a.strip())[0] for a in group.split("|")]
            alternatives = [a for a in alternatives if a]
            if alternatives:
                groups.append(alternatives)
        provided = [re.split(r"[\s(:]", p.strip())[0] for p in provides.split(",") if p.strip()]
        packages[name] = (groups, provided, essential == "yes")
    return packages


def installable_closure(roots, packages):
    """Every installed package that installing `roots` without recommends brings in."""
    providers = {}
    for name, (_, provided, _) in packages.items():
        for virtual in provided:
            providers.setdefault(virtual, []).append(name)
    closure = set()
    pending = [name for name in roots if name in packages]
    pending += [name for name, (_, _, essential) in packages.items() if essential]
    while pending:
        name = pending.pop()
        if name in closure:
            continue
        closure.add(name)
        for group in packages[name][0]:
            for alternative in group:
                for real in [alternative] + providers.get(alternative, []):
                    if real in packages and real not in closure:
                        pending.append(real)
    return closure


def files_opened(command):
    with tempfile.NamedTemporaryFile("r", suffix=".strace") as trace:
        result = subprocess.run(["strace", "-f", "-qq", "-e", "trace=openat,execve", "-o",
                                 trace.name] + command)
        if result.returncode != 0:
            sys.exit(f"setup_covers: the command failed with status {result.returncode}")
        opened = set()
        for line in trace:
            if "ENOENT" in line or "ENOTDIR" in line:
                continue
            match = re.search(r'(?:openat\([^,]*, |execve\()"([^"]+)"', line)
            if match and match.group(1).startswith("/usr/"):
                opened.add(os.path.realpath(match.group(1)))
        return sorted(p for p in opened if p.startswith("/usr/") and os.path.isfile(p))


def owners(paths):
    """Path -> owning package, for the paths some package owns."""
    found = {}
    for start in range(0, len(paths), 200):
        batch = paths[start:start + 200]
        out = subprocess.run(["dpkg", "-S"] + batch, capture_output=True, text=True).stdout
        for line in out.splitlines():
            if line.startswith("diversion by"):
                continue
            names, _, path = line.partition(": ")
            found[path] = names.split(",")[0].split(":")[0].strip()
    # dpkg knows a file by the path its package installed, which may be the /usr-merged twin.
    missing = [p for p in paths if p not in found and p.startswith("/usr/lib")]
    if missing:
        twins = {"/" + p[len("/usr/"):]: p for p in missing}
        out = subprocess.run(["dpkg", "-S"] + list(twins), capture_output=True, text=True).stdout
        for line in out.splitlines():
            names, _, path = line.partition(": ")
            if path in twins:
                found[twins[path]] = names.split(",")[0].split(":")[0].strip()
    return found


def main():
    arguments = sys.argv[1:]
    optional = set()
    while len(arguments) >= 2 and arguments[0] == "--optional":
        optional.add(arguments[1])
        arguments = arguments[2:]
    if len(arguments) < 2 or arguments[0] != "--":
        sys.exit(__doc__)
    paths = files_opened(arguments[1:])
    packages = installed_packages()
    closure = installable_closure(named_packages(), packages) | optional
    owned = owners(paths)
    uncovered = {}
    for path, package in owned.items():
        if package not in closure:
            uncovered.setdefault(package, []).append(path)
    for package, files in sorted(uncovered.items()):
        print(f"{package}: loaded ({files[0]}{' ...' if len(files) > 1 else ''}) but a fresh "
              "machine does not get it from scripts/setup; name it there")
    print(f"{len(paths)} files from {len(set(owned.values()))} packages, "
          f"{len(uncovered)} not installed by scripts/setup")
    sys.exit(1 if uncovered else 0)


if __name__ == "__main__":
    main()
