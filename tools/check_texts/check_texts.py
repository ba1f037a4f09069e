#!/usr/bin/env python3
"""Fails when a window could show a raw key.

Every tr() key that the program's C++ code uses must have a finished Chinese
translation in translations/qt_zh.ts under the context that Qt looks it up in,
and every text-table key must have a non-empty text in
res/literal/app_texts.utf8.json. A key that the check cannot read (a variable
passed to tr() or to the text table) is a failure too: nothing could tell
whether it has a text. Every text names the product by one name.
"""

import argparse
import json
import os
import re
import sys
import xml.etree.ElementTree as ElementTree

TS_PATH = "translations/qt_zh.ts"
TABLE_PATH = "res/literal/app_texts.utf8.json"
# Folders that are not part of the program: their texts never reach a window.
SKIPPED_FOLDERS = {"tests", "bench", "tools", "devservice", "scripts", "res", "cmake",
                   "translations", "build"}
CPP_SUFFIXES = (".cpp", ".cc", ".h", ".hpp")
# The product's name, and what every other name for it starts with.
PRODUCT_NAME = "维克萨乐"
PRODUCT_STEM = "维克萨"
# The text table's own reader passes its callers' keys on.
TABLE_READER = "foundation/literal_text.cpp"

TR_CALL = re.compile(r"(?:\b(\w+)\s*::\s*)?(?<![\w.>])tr\s*\(")
TRANSLATE_CALL = re.compile(
    r"\b(?:QCoreApplication|QGuiApplication|QApplication)\s*::\s*translate\s*\(")
TABLE_CALL = re.compile(
    r"\b(?:GetLiteralTextW?|LiteralText\s*::\s*GetInstance\s*\(\s*\)\s*\.\s*GetText)\s*\(")
STRING_LITERAL = re.compile(r'(?:u8|u|U|L)?"((?:[^"\\\n]|\\.)*)"')
# "const std::string& key": the function's own declaration, not a call.
PARAMETER = re.compile(r"^(?:const\s+)?[\w:<>]+(?:\s*[&*]+\s*|\s+)\w+$")
# A member function defined at the left margin: "void Foo::Bar(".
METHOD_DEFINITION = re.compile(
    r"^(?![ \t])(?:[\w:<>,*&~ ]+\s+)?[*&]?(\w+)\s*::\s*~?\w+\s*\(", re.M)
CLASS_HEAD = re.compile(r"^\s*class\s+(?:\w+\s+)?(\w+)\b[^;{]*\{", re.M)


def blank_comments(text, blank_strings=False):
    """The text with comments (and, if asked, string contents) as spaces; lines stay put."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == '"' and i > 0 and text[i - 1] == "R":
            close = text.find("(", i)
            delimiter = ")" + text[i + 1:close] + '"'
            end = text.find(delimiter, close)
            end = n if end < 0 else end + len(delimiter)
            body = text[i:end]
            out.append(re.sub(r"[^\n]", " ", body) if blank_strings else body)
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            body = text[i:j + 1]
            out.append(c + " " * (len(body) - 2) + c if blank_strings and len(body) >= 2 else body)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def call_arguments(code, open_paren):
    """The top-level arguments of the call whose "(" is at open_paren."""
    args = []
    depth = 0
    start = open_paren + 1
    i = open_paren
    while i < len(code):
        c = code[i]
        if c in "\"'":
            j = i + 1
            while j < len(code) and code[j] != c:
                j += 2 if code[j] == "\\" else 1
            i = j
        elif c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                args.append(code[start:i].strip())
                return args
        elif c == "," and depth == 1:
            args.append(code[start:i].strip())
            start = i + 1
        i += 1
    return args


def literal_value(argument):
    """The text of an argument made only of string literals, else None."""
    pieces = []
    rest = argument.strip()
    while rest:
        match = STRING_LITERAL.match(rest)
        if match is None:
            return None
        pieces.append(match.group(1))
        rest = rest[match.end():].strip()
    return "".join(pieces) if pieces else None


def q_object_classes(files):
    """Names of the classes whose declaration has Q_OBJECT."""
    with_macro = set()
    for code in files.values():
        structure = blank_comments(code, blank_strings=True)
        for match in CLASS_HEAD.finditer(structure):
            depth = 0
            end = match.end() - 1
            for end in range(match.end() - 1, len(structure)):
                if structure[end] == "{":
                    depth += 1
                elif structure[end] == "}":
                    depth -= 1
                    if depth == 0:
                        break
            if re.search(r"\bQ_OBJECT\b", structure[match.end():end]):
                with_macro.add(match.group(1))
    return with_macro


def enclosing_class(path, structure, position):
    """The class whose member function holds position, from the nearest definition above it."""
    pattern = CLASS_HEAD if path.endswith((".h", ".hpp")) else METHOD_DEFINITION
    found = None
    for match in pattern.finditer(structure, 0, position):
        found = match.group(1)
    return found


class KeyUse:
    def __init__(self, location, kind, key, context):
        self.location = location
        self.kind = kind
        self.key = key
        self.context = context


def find_key_uses(path, text, q_objects):
    """Every tr() and text-table key of one file, plus the problems found on the way."""
    code = blank_comments(text)
    structure = blank_comments(text, blank_strings=True)
    uses = []
    problems = []

    def where(position):
        return "%s:%d" % (path, code.count("\n", 0, position) + 1)

    def take(match, kind, key_index, context):
        args = call_arguments(code, match.end() - 1)
        if len(args) <= key_index:
            return
        key = literal_value(args[key_index])
        if key is None:
            if not PARAMETER.match(args[key_index]):
                problems.append("%s: %s key is not a string literal: %s" %
                                (where(match.start()), kind, args[key_index]))
            return
        uses.append(KeyUse(where(match.start()), kind, key, context))

    for match in TR_CALL.finditer(structure):
        context = match.group(1)
        if context is None:
            context = enclosing_class(path, structure, match.start())
            if context is None or context not in q_objects:
                problems.append("%s: tr() outside a Q_OBJECT class (%s) is looked up under "
                                "another context; call QObject::tr" %
                                (where(match.start()), context or "no class"))
                continue
        take(match, "tr()", 0, context)
    for match in TRANSLATE_CALL.finditer(structure):
        args = call_arguments(code, match.end() - 1)
        context = literal_value(args[0]) if args else None
        if context is None:
            problems.append("%s: translate() context is not a string literal" %
                            where(match.start()))
            continue
        take(match, "translate()", 1, context)
    if path != TABLE_READER:
        for match in TABLE_CALL.finditer(structure):
            take(match, "text-table", 0, None)
    return uses, problems


def catalogue_texts(ts_path):
    """{source: translation} of a .ts file, every context together."""
    root = ElementTree.parse(ts_path).getroot()
    return {message.findtext("source", default=""): message.findtext("translation", default="")
            for message in root.iter("message")}


def product_name_failures(root):
    """A text that names the product otherwise than PRODUCT_NAME."""
    with open(os.path.join(root, TABLE_PATH), encoding="utf-8") as table_file:
        texts = [(TABLE_PATH, key, value) for key, value in json.load(table_file).items()
                 if isinstance(value, str)]
    texts += [(TS_PATH, key, value)
              for key, value in catalogue_texts(os.path.join(root, TS_PATH)).items()]
    return ["%s: \"%s\" names the product otherwise than %s: %s" % (path, key, PRODUCT_NAME, text)
            for path, key, text in texts
            if text.count(PRODUCT_STEM) != text.count(PRODUCT_NAME)]


def read_catalogue(ts_path):
    """{(context, source)} of the finished translations in a .ts file."""
    finished = set()
    root = ElementTree.parse(ts_path).getroot()
    for context in root.iter("context"):
        name = context.findtext("name", default="")
        for message in context.iter("message"):
            translation = message.find("translation")
            if translation is None or translation.get("type") in ("unfinished", "obsolete",
                                                                  "vanished"):
                continue
            if (translation.text or "").strip():
                finished.add((name, message.findtext("source", default="")))
    return finished


def read_table(table_path):
    with open(table_path, encoding="utf-8") as table_file:
        table = json.load(table_file)
    return {key for key, value in table.items() if isinstance(value, str) and value.strip()}


def source_files(root):
    for folder, subfolders, names in os.walk(root):
        if folder == root:
            subfolders[:] = [s for s in subfolders
                             if s not in SKIPPED_FOLDERS and not s.startswith(".")]
        subfolders.sort()
        for name in sorted(names):
            if name.endswith(CPP_SUFFIXES):
                yield os.path.relpath(os.path.join(folder, name), root)


def check(root):
    """The failures of the tree at root, one line each; empty when every key has its text."""
    files = {}
    for path in source_files(root):
        with open(os.path.join(root, path), encoding="utf-8") as source:
            files[path] = source.read()
    q_objects = q_object_classes(files)
    catalogue = read_catalogue(os.path.join(root, TS_PATH))
    table = read_table(os.path.join(root, TABLE_PATH))
    failures = []
    for path, text in files.items():
        uses, problems = find_key_uses(path, text, q_objects)
        failures.extend(problems)
        for use in uses:
            if use.kind == "text-table":
                if use.key not in table:
                    failures.append("%s: text-table key \"%s\" has no text in %s" %
                                    (use.location, use.key, TABLE_PATH))
            elif (use.context, use.key) not in catalogue:
                failures.append("%s: %s key \"%s\" has no translation in %s (context %s)" %
                                (use.location, use.kind, use.key, TS_PATH, use.context))
    return failures + product_name_failures(root)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), "..", ".."),
                        help="the source tree (default: this script's tree)")
    args = parser.parse_args(argv)
    failures = check(os.path.abspath(args.root))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
