"""The shipped binary is built hardened, as Debian's dpkg-buildflags (hardening=+all) gives:
immediate binding and full RELRO, a position-independent executable, fortified libc calls and
stack protection, read off the binary with readelf. With --rejects the check runs on small
programs built without each of those and passes only when it refuses each of them."""

import os
import re
import subprocess
import sys
import tempfile


def readelf(binary, *options):
    return subprocess.run(["readelf", "--wide", *options, binary], capture_output=True,
                          text=True, check=True).stdout


def faults(binary):
    found = []
    dynamic = readelf(binary, "--dynamic")
    if not re.search(r"\(FLAGS\)\s+.*\bBIND_NOW\b", dynamic) and \
            not re.search(r"\(FLAGS_1\)\s+Flags:.*\bNOW\b", dynamic):
        found.append("no immediate binding (BIND_NOW)")
    if "GNU_RELRO" not in readelf(binary, "--program-headers"):
        found.append("no RELRO segment")
    if not re.search(r"Type:\s+DYN\b", readelf(binary, "--file-header")):
        found.append("not position independent (type is not DYN)")
    symbols = readelf(binary, "--dyn-syms")
    if not re.search(r"\b__\w+_chk\b", symbols):
        found.append("no fortified libc calls (__*_chk)")
    if "__stack_chk_fail" not in symbols:
        found.append("no stack protection (__stack_chk_fail)")
    return found


# A program with a buffer on its stack, a copy into it and a formatted write: what fortification and
# stack protection act on.
PROGRAM = r"""
#include <stdio.h>
#include <string.h>
int main(int argc, char **argv) {
    char buffer[64];
    strcpy(buffer, argc > 1 ? argv[1] : "none");
    printf("%s %d\n", buffer, argc);
    return 0;
}
"""
HARDENED = ["-O2", "-D_FORTIFY_SOURCE=2", "-fstack-protector-strong", "-fPIE", "-pie",
            "-Wl,-z,relro", "-Wl,-z,now"]
# Each soft build and the fault the check must name.
SOFT = [
    (["-Wl,-z,lazy"], "no immediate binding"),
    (["-Wl,-z,norelro", "-Wl,-z,lazy"], "no RELRO segment"),
    (["-fno-PIE", "-no-pie"], "not position independent"),
    (["-U_FORTIFY_SOURCE"], "no fortified libc calls"),
    (["-fno-stack-protector"], "no stack protection"),
]


def rejects():
    failures = []
    with tempfile.TemporaryDirectory() as folder:
        source = os.path.join(folder, "program.c")
        with open(source, "w") as handle:
            handle.write(PROGRAM)

        def build(name, extra):
            binary = os.path.join(folder, name)
            subprocess.run(["cc", *HARDENED, *extra, source, "-o", binary], check=True)
            return binary

        found = faults(build("hardened", []))
        if found:
            failures.append("the hardened program is refused: %s" % found)
        for index, (flags, fault) in enumerate(SOFT):
            found = faults(build("soft%d" % index, flags))
            if not any(item.startswith(fault) for item in found):
                failures.append("built with %s: expected '%s', got %s" % (flags, fault, found))
    return failures


def main():
    if sys.argv[1:] == ["--rejects"]:
        failures = rejects()
    else:
        failures = ["%s: %s" % (sys.argv[1], fault) for fault in faults(sys.argv[1])]
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
