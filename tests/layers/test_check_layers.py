"""The layer check on small trees: each planted violation is reported, and a
tree that keeps its layers passes."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.environ.get(
    "VEXA_CHECK_LAYERS",
    os.path.join(os.path.dirname(__file__), "..", "..", "cmake", "check_layers.py"))

TABLE = {
    "everywhere": ["unistd.h", "sys/"],
    "libraries": {
        "low": {"folders": ["low"], "uses": [], "qt": ["QtCore"], "external": ["zlib.h", "json/"]},
        "low_widgets": {"folders": ["low/widgets"], "uses": ["low"],
                        "qt": ["QtCore", "QtWidgets"], "external": []},
        "high": {"folders": ["high"], "uses": ["low"], "qt": ["QtCore"], "external": []},
        "app": {"files": ["high/main.cpp"], "targets": ["app_exe"],
                "uses": ["high", "low", "low_widgets"], "qt": ["QtCore", "QtWidgets"],
                "external": []},
    },
}

# Headers every case may name; a case adds one source file.
TREE = {
    "low/a.h": "",
    "low/widgets/w.h": "",
    "high/h.h": "",
    "tests/helper.h": "",
    "qt/QtCore/QString": "",
    "qt/QtWidgets/QWidget": "",
}


def write_tree(root, files):
    for path, text in files.items():
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as out:
            out.write(text)


def run_check(files, table=TABLE, links=None):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, dict(TREE, **files))
        table_path = os.path.join(root, "layers.json")
        with open(table_path, "w", encoding="utf-8") as out:
            json.dump(table, out)
        command = [sys.executable, CHECK, "--root", root, "--table", table_path,
                   "--qt-include", os.path.join(root, "qt")]
        if links is not None:
            links_path = os.path.join(root, "links.json")
            with open(links_path, "w", encoding="utf-8") as out:
                json.dump(links, out)
            command += ["--links", links_path]
        done = subprocess.run(command, capture_output=True, text=True)
        return done.returncode, done.stdout


class IncludeTest(unittest.TestCase):
    def test_allowed_includes_pass(self):
        cases = {
            "low/a.cpp": '#include "low/a.h"\n#include "a.h"\n#include <QString>\n'
                         '#include <QtCore/QString>\n#include <vector>\n#include <zlib.h>\n'
                         '#include <json/value.h>\n#include <unistd.h>\n#include <sys/stat.h>\n'
                         '#include "a.moc"\n',
            "low/widgets/w.cpp": '#include "low/widgets/w.h"\n#include "low/a.h"\n'
                                 '#include <QWidget>\n',
            "high/h.cpp": '#include "high/h.h"\n#include "low/a.h"\n',
            "high/main.cpp": '#include "high/h.h"\n#include "low/widgets/w.h"\n'
                             '#include <QWidget>\n',
        }
        for path, text in cases.items():
            with self.subTest(path=path):
                code, output = run_check({path: text})
                self.assertEqual((code, output), (0, ""))

    def test_planted_violations_fail(self):
        cases = [
            ("low/a.cpp", '#include "high/h.h"\n', "high/h.h belongs to high"),
            ("low/a.cpp", '#include "../high/h.h"\n', "high/h.h belongs to high"),
            ("low/a.cpp", '#include "low/widgets/w.h"\n', "belongs to low_widgets"),
            ("low/a.cpp", '#include "tests/helper.h"\n', "belongs to no library"),
            ("low/a.cpp", "#include <QWidget>\n", "QWidget is of QtWidgets"),
            ("low/a.cpp", "#include <QtWidgets/QWidget>\n", "is of QtWidgets"),
            ("low/a.cpp", "#include <QUnknownThing>\n", "external header QUnknownThing"),
            ("low/a.cpp", "#include <curl/curl.h>\n", "external header curl/curl.h"),
            ("high/h.cpp", "#include <zlib.h>\n", "external header zlib.h"),
            ("high/h.cpp", '#include "low/widgets/w.h"\n', "belongs to low_widgets"),
            ("high/other.cpp", '#include "high/h.h"\n  #  include <QWidget>\n', "other.cpp:2:"),
        ]
        for path, text, expected in cases:
            with self.subTest(path=path, text=text):
                code, output = run_check({path: text})
                self.assertEqual(code, 1, output)
                self.assertIn(expected, output)


class TableTest(unittest.TestCase):
    def test_unknown_library_and_cycle_fail(self):
        unknown = json.loads(json.dumps(TABLE))
        unknown["libraries"]["high"]["uses"].append("nowhere")
        cycle = json.loads(json.dumps(TABLE))
        cycle["libraries"]["low"]["uses"].append("app")
        for table, expected in [(unknown, "high uses unknown library nowhere"),
                                (cycle, "cycle ")]:
            with self.subTest(expected=expected):
                code, output = run_check({}, table=table)
                self.assertEqual(code, 1, output)
                self.assertIn(expected, output)


class LinkTest(unittest.TestCase):
    def test_link_lines_follow_the_table(self):
        cases = [
            ({"high": ["low", "Qt5::Core", "Threads::Threads", ""]}, None),
            ({"app_exe": ["high", "low_widgets", "Qt5::Widgets"]}, None),
            ({"low": ["high"]}, "target low links high (high)"),
            ({"low": ["Qt5::Widgets"]}, "target low links QtWidgets"),
            ({"app_exe": ["Qt5::Network"]}, "target app_exe links QtNetwork"),
        ]
        for links, expected in cases:
            with self.subTest(links=links):
                code, output = run_check({}, links=links)
                if expected is None:
                    self.assertEqual((code, output), (0, ""))
                else:
                    self.assertEqual(code, 1, output)
                    self.assertIn(expected, output)


if __name__ == "__main__":
    unittest.main()
