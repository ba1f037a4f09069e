#!/usr/bin/env python3
"""Checks the layers of the tree against cmake/layers.json.

Usage: check_layers.py --root SOURCE_DIR --table TABLE --qt-include QT_DIR
                       [--links LINKS_JSON]

Every #include of each library's folders must name a header the table lets
that library see: one of its own, one of a library in its "uses", a header of
a Qt module in its "qt", an external header matching its "external" (or the
table's "everywhere"), or the C++ standard library. With --links (written by
CMake: each target's link libraries) a target may link only the libraries and
Qt modules of its entry. The table itself must name only known libraries and
have no cycle. Prints one line per violation and exits 1 when there is any.
"""
import argparse
import json
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".c")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

STANDARD_HEADERS = set("""
algorithm any array atomic bitset cassert cctype cerrno cfenv cfloat charconv chrono cinttypes
climits clocale cmath codecvt complex condition_variable csetjmp csignal cstdarg cstddef cstdint
cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution filesystem
forward_list fstream functional future initializer_list iomanip ios iosfwd iostream istream
iterator limits list locale map memory memory_resource mutex new numeric optional ostream queue
random ratio regex scoped_allocator set shared_mutex sstream stack stdexcept streambuf string
string_view system_error thread tuple type_traits typeindex typeinfo unordered_map unordered_set
utility valarray variant vector
assert.h ctype.h errno.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h stdarg.h
stddef.h stdint.h stdio.h stdlib.h string.h time.h wchar.h wctype.h
""".split())


class Table:
    def __init__(self, data):
        self.everywhere = data.get("everywhere", [])
        self.libraries = data["libraries"]
        self.target_owner = {}
        for name, entry in self.libraries.items():
            for target in entry.get("targets", [name]):
                self.target_owner[target] = name

    def problems(self):
        found = []
        for name, entry in sorted(self.libraries.items()):
            for used in entry.get("uses", []):
                if used not in self.libraries:
                    found.append(f"layers table: {name} uses unknown library {used}")
        cycle = self.find_cycle()
        if cycle:
            found.append("layers table: cycle " + " -> ".join(cycle))
        return found

    def find_cycle(self):
        state = {}

        def visit(name, path):
            state[name] = "open"
            for used in self.libraries[name].get("uses", []):
                if used not in self.libraries:
                    continue
                if state.get(used) == "open":
                    return path[path.index(used):] + [used]
                if used not in state:
                    cycle = visit(used, path + [used])
                    if cycle:
                        return cycle
            state[name] = "done"
            return None

        for name in sorted(self.libraries):
            if name not in state:
                cycle = visit(name, [name])
                if cycle:
                    return cycle
        return None

    def owner(self, relative_path):
        """The library a file belongs to: a listed file, else the longest folder."""
        best, best_length = None, -1
        for name, entry in self.libraries.items():
            if relative_path in entry.get("files", []):
                return name
            for folder in entry.get("folders", []):
                prefix = folder.rstrip("/") + "/"
                if relative_path.startswith(prefix) and len(prefix) > best_length:
                    best, best_length = name, len(prefix)
        return best


def qt_modules(qt_include):
    """Maps each Qt header name (QString, qglobal.h) to its module (QtCore)."""
    modules = {}
    if not qt_include or not os.path.isdir(qt_include):
        return modules
    for module in sorted(os.listdir(qt_include)):
        folder = os.path.join(qt_include, module)
        if module.startswith("Qt") and os.path.isdir(folder):
            for header in os.listdir(folder):
                modules.setdefault(header, module)
    return modules


def library_files(root, table, name):
    for folder in table.libraries[name].get("folders", []):
        top = os.path.join(root, folder)
        for directory, _, files in os.walk(top):
            for file_name in sorted(files):
                if file_name.endswith(SOURCE_SUFFIXES):
                    relative = os.path.relpath(os.path.join(directory, file_name), root)
                    if table.owner(relative) == name:
                        yield relative
    for relative in table.libraries[name].get("files", []):
        if os.path.isfile(os.path.join(root, relative)):
            yield relative


def matches(header, patterns):
    return any(header == p or (p.endswith("/") and header.startswith(p)) for p in patterns)


class Checker:
    def __init__(self, root, table, qt_map):
        self.root = root
        self.table = table
        self.qt_map = qt_map

    def project_header(self, source, header, quoted):
        """The header's path relative to the root when it is one of the tree's."""
        candidates = [header]
        if quoted:
            candidates.append(os.path.join(os.path.dirname(source), header))
        for candidate in candidates:
            path = os.path.normpath(candidate)
            if not path.startswith("..") and os.path.isfile(os.path.join(self.root, path)):
                return path
        return None

    def verdict(self, name, source, header, quoted):
        """None when the include is allowed, else why not."""
        entry = self.table.libraries[name]
        project = self.project_header(source, header, quoted)
        if project is not None:
            owner = self.table.owner(project)
            if owner == name or owner in entry.get("uses", []):
                return None
            return f"{project} belongs to {owner or 'no library'}, which {name} may not use"
        if quoted and (header.endswith(".moc") or os.path.basename(header).startswith(("moc_", "ui_"))):
            return None
        if header in STANDARD_HEADERS or matches(header, self.table.everywhere):
            return None
        first = header.split("/", 1)[0]
        module = first if "/" in header and first.startswith("Qt") else self.qt_map.get(header)
        if module is not None:
            if module in entry.get("qt", []):
                return None
            return f"{header} is of {module}, which {name} may not include"
        if matches(header, entry.get("external", [])):
            return None
        return f"external header {header} is not allowed in {name}"

    def check_library(self, name):
        found = []
        for source in library_files(self.root, self.table, name):
            with open(os.path.join(self.root, source), encoding="utf-8", errors="replace") as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match:
                        continue
                    why = self.verdict(name, source, match.group(2), match.group(1) == '"')
                    if why:
                        found.append(f"{source}:{number}: {why}")
        return found


def link_problems(table, links):
    """Each target of the table links only its entry's libraries and Qt modules."""
    found = []
    for target, libraries in sorted(links.items()):
        name = table.target_owner.get(target)
        if name is None:
            continue
        entry = table.libraries[name]
        for library in filter(None, libraries):
            library = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", library)
            qt = re.match(r"^Qt5::(\w+)$", library)
            if qt:
                if "Qt" + qt.group(1) not in entry.get("qt", []):
                    found.append(f"target {target} links Qt{qt.group(1)}, which {name} may not use")
                continue
            owner = table.target_owner.get(library)
            if owner is not None and owner != name and owner not in entry.get("uses", []):
                found.append(f"target {target} links {library} ({owner}), which {name} may not use")
    return found


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--table", required=True)
    parser.add_argument("--qt-include", default="")
    parser.add_argument("--links")
    args = parser.parse_args(argv[1:])

    with open(args.table, encoding="utf-8") as text:
        table = Table(json.load(text))
    problems = table.problems()
    checker = Checker(os.path.abspath(args.root), table, qt_modules(args.qt_include))
    for name in sorted(table.libraries):
        problems += checker.check_library(name)
    if args.links:
        with open(args.links, encoding="utf-8") as text:
            problems += link_problems(table, json.load(text))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
