#!/usr/bin/env python3
"""Fails when a program loads a shared library it must not.

Usage: check_needed_libraries.py [--each-found] PROGRAM PATTERN...

Reads every shared library the dynamic loader resolves for PROGRAM (its own
needed entries and theirs, as ldd lists them) and fails on one whose name
matches a PATTERN (a Python regular expression). With --each-found it fails
instead unless every PATTERN matches a library, which shows on a program that
does load them that the patterns name what they mean to.
"""
import re
import subprocess
import sys


def loaded_libraries(program):
    listing = subprocess.run(["ldd", program], check=True, capture_output=True, text=True).stdout
    names = []
    for line in listing.splitlines():
        name = line.strip().split(" ", 1)[0]
        if name:
            names.append(name)
    return names


def forbidden(names, patterns):
    return [name for name in names if any(re.search(p, name) for p in patterns)]


def main(argv):
    args = argv[1:]
    each_found = bool(args) and args[0] == "--each-found"
    if each_found:
        args = args[1:]
    if len(args) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    program, patterns = args[0], args[1:]
    names = loaded_libraries(program)
    if not names:
        print(f"{program}: ldd listed no libraries", file=sys.stderr)
        return 2
    found = forbidden(names, patterns)
    for name in found:
        print(f"{program} loads {name}", file=sys.stderr)
    if each_found:
        missing = [p for p in patterns if not forbidden(names, [p])]
        for pattern in missing:
            print(f"{program} loads nothing named {pattern}", file=sys.stderr)
        return 1 if missing else 0
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
