#!/usr/bin/env python3
"""Fails when a picture that the program names is missing from res/ or its resources.

A picture is named by a string literal of the program's C++ code (a path under
"res/images/", a file name with a picture suffix, compiled-in ones ":/..." among
them, or a style rule's url(...) inside a literal) and by every url(...) of the style
sheets under res/qss/. Each must exist: res/ paths in the source tree's res/
(copied beside the program as it is), ":/" paths in a .qrc file's list.

Paths the program builds at run time are handled so:
- a folder literal ("res/images/image_main/") joined with bare file names of the
  same source file: each name is checked in that folder;
- anything else built at run time (a "%d" or "%1" pattern, a folder without
  names, a name without a folder) must be listed in UNCHECKED with the reason it
  cannot be checked; a listed literal that no longer occurs is a failure too.
"""

import argparse
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "check_texts"))
from check_texts import blank_comments, source_files  # noqa: E402

QSS_FOLDER = "res/qss"
PICTURE_FOLDER = "res/images/"
PICTURE_SUFFIXES = (".png", ".svg", ".jpg", ".jpeg", ".gif", ".ico", ".bmp", ".cur")

# Literals that name a picture the program writes or takes from elsewhere, never
# one it loads from res/: literal -> why it cannot be checked.
UNCHECKED = {
    "image_tea_%lld.png": "the clip window's output, named by the time",
    "PC_screen_capture_%lld.png": "a lesson's screen capture, named by the time",
    "temp_head_icon_%d%d%d%d%d%d.png": "the saved head portrait, named by the time",
    "_thumb.png": "the suffix of a thumbnail made beside a picture being sent",
    "_new.jpeg": "the suffix of the reduced copy saved beside a downloaded page picture",
    "pc_question_%lld_%lld.jpeg": "an error-book picture's object name in the cloud store",
}

RAW_LITERAL = re.compile(r'(?:u8|u|U|L)?R"([^(\s]*)\((.*?)\)\1"', re.S)
STRING_LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
URL = re.compile(r"url\(\s*['\"]?([^'\")]+?)['\"]?\s*\)")
FORMAT = re.compile(r"%(?:\d+|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t)?[diouxXsScfp])|\{\d*\}")
EXTENSION_ONLY = re.compile(r"^\.\w+$")


def literals(text):
    """(line, value) of each string literal, adjacent literals joined as the compiler does."""
    code = blank_comments(text)
    found = []
    for match in RAW_LITERAL.finditer(code):
        found.append((match.start(), match.end(), match.group(2)))
    raw_spans = [(start, end) for start, end, _ in found]
    for match in STRING_LITERAL.finditer(code):
        if not any(start <= match.start() < end for start, end in raw_spans):
            found.append((match.start(), match.end(), match.group(1)))
    found.sort()
    joined = []
    for start, end, value in found:
        if joined and not code[joined[-1][1]:start].strip():
            joined[-1] = (joined[-1][0], end, joined[-1][2] + value)
        else:
            joined.append((start, end, value))
    return [(code.count("\n", 0, start) + 1, value) for start, _, value in joined]


def named_paths(value):
    """The picture paths a literal names, empty when it names none."""
    urls = URL.findall(value)
    if urls:
        return urls
    if "*" in value or "://" in value or value.startswith("/") or EXTENSION_ONLY.match(value):
        return []
    lower = value.lower()
    if lower.endswith(PICTURE_SUFFIXES) or value.startswith(PICTURE_FOLDER):
        return [value]
    return []


def resource_paths(root):
    """{":/prefix/file" -> file path} of every .qrc file of the program."""
    paths = {}
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [s for s in subfolders if s != "build" and not s.startswith(".")]
        for name in names:
            if not name.endswith(".qrc"):
                continue
            for resource in ElementTree.parse(os.path.join(folder, name)).getroot().iter("qresource"):
                prefix = resource.get("prefix", "/").strip("/")
                for entry in resource.iter("file"):
                    alias = entry.get("alias") or entry.text.strip()
                    key = ":/" + "/".join(part for part in (prefix, alias) if part)
                    paths[key] = os.path.join(folder, entry.text.strip())
    return paths


class Checker:
    def __init__(self, root):
        self.root = root
        self.resources = resource_paths(root)
        self.failures = []
        self.unchecked = []
        self.seen_unchecked = set()

    def exists(self, path):
        if path.startswith(":/"):
            return path in self.resources and os.path.isfile(self.resources[path])
        return os.path.isfile(os.path.join(self.root, path))

    def check_path(self, where, path):
        """One fixed path: it must be under res/ or a resource, and exist."""
        if "\\" in path:
            self.failures.append("%s: \"%s\" uses backslashes; pictures load only with /" %
                                 (where, path))
        elif not path.startswith(("res/", ":/")):
            self.failures.append("%s: \"%s\" is neither under res/ nor a resource" % (where, path))
        elif not self.exists(path):
            self.failures.append("%s: picture \"%s\" is missing" % (where, path))

    def check_unlisted(self, where, value, why):
        if value in UNCHECKED:
            self.seen_unchecked.add(value)
            self.unchecked.append("%s: \"%s\" (%s)" % (where, value, UNCHECKED[value]))
        else:
            self.failures.append("%s: \"%s\" %s; draw the picture under a fixed name or list the "
                                 "literal in UNCHECKED with the reason" % (where, value, why))

    def check_source(self, path, text):
        folders, names = [], []
        for line, value in literals(text):
            where = "%s:%d" % (path, line)
            for named in named_paths(value):
                if FORMAT.search(named):
                    self.check_unlisted(where, named, "is built at run time")
                elif named.endswith("/"):
                    folders.append((where, named))
                elif "/" not in named and "\\" not in named:
                    names.append((where, named))
                else:
                    self.check_path(where, named)
        present = []
        for where, folder in folders:
            if not os.path.isdir(os.path.join(self.root, folder)):
                self.failures.append("%s: picture folder \"%s\" is missing" % (where, folder))
                continue
            present.append(folder)
            if not names:
                self.check_unlisted(where, folder, "is a folder the file joins nothing to")
        for where, name in names:
            if not folders:
                self.check_unlisted(where, name, "is a file name without a folder")
            for folder in present:
                self.check_path(where, folder + name)

    def check_style_sheet(self, path, text):
        text = re.sub(r"/\*.*?\*/", lambda m: re.sub(r"[^\n]", " ", m.group()), text, flags=re.S)
        for number, line in enumerate(text.split("\n"), 1):
            for url in URL.findall(line):
                self.check_path("%s:%d" % (path, number), url)

    def stale_entries(self):
        for value in sorted(set(UNCHECKED) - self.seen_unchecked):
            self.failures.append("UNCHECKED lists \"%s\", which no source names any more" % value)


def check(root):
    """(failures, unchecked): one line each; failures empty when every picture exists."""
    checker = Checker(root)
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8") as source:
            checker.check_source(path, source.read())
    for folder, subfolders, names in os.walk(os.path.join(root, QSS_FOLDER)):
        subfolders.sort()
        for name in sorted(names):
            if name.endswith(".qss"):
                full = os.path.join(folder, name)
                with open(full, encoding="utf-8") as sheet:
                    checker.check_style_sheet(os.path.relpath(full, root), sheet.read())
    checker.stale_entries()
    return checker.failures, checker.unchecked


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."),
                        help="the source tree (default: this script's tree)")
    args = parser.parse_args(argv)
    failures, unchecked = check(os.path.abspath(args.root))
    for line in unchecked:
        print("not checked: " + line)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
