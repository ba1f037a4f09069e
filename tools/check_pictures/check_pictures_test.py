#!/usr/bin/env python3
"""The picture check against tiny source trees with one planted fault each."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_pictures  # noqa: E402

QRC = """<!DOCTYPE RCC>
<RCC version="1.0">
  <qresource prefix="/icon">
    <file>images/app.ico</file>
    <file alias="mark.png">images/app_mark.png</file>
  </qresource>
</RCC>
"""

# Pictures every tree has.
PICTURES = ["res/images/common/close.png", "res/images/menu/quit.png", "ui/resources/images/app.ico",
            "ui/resources/images/app_mark.png"]


def form_source(body):
    return '#include "ui/form.h"\n\nvoid Form::Fill() {\n%s\n}\n' % body


def sheet(rule):
    return {"res/qss/default/form.qss": "/* url(res/images/in_a_comment.png) */\n%s\n" % rule}


# (case, file written as ui/form.cpp or {path: text}, the parts of the one failure expected)
CASES = [
    ("every way of naming an existing picture", form_source(
        '  a = QPixmap("res/images/common/close.png");\n'
        '  b = QIcon(":/icon/images/app.ico");\n'
        '  c = QIcon(QStringLiteral(":/icon/mark.png"));\n'
        '  d = u"res/images/"\n      u"common/close.png";\n'
        '  e->setStyleSheet("QLabel{border-image:url(res/images/common/close.png)}");\n'
        '  // QPixmap("res/images/in_a_comment.png")\n'
        '  f = R"({"name":"a.png"})";\n'
        '  dialog.setNameFilter("Images(*.png *.jpg)");\n'
        '  g = "https://example.test/remote.png";\n'
        '  h = QString(".png");'), []),
    ("picture missing from res/", form_source('  QPixmap("res/images/common/open.png");'),
     ["ui/form.cpp:4:", "res/images/common/open.png", "missing"]),
    ("resource missing from the .qrc list", form_source('  QIcon(":/icon/images/other.ico");'),
     [":/icon/images/other.ico", "missing"]),
    ("picture missing in a style rule inside a literal",
     form_source('  setStyleSheet("QLabel#x{image:url(res/images/common/gone.png)}");'),
     ["res/images/common/gone.png"]),
    ("backslash path", form_source('  QImage("res\\\\images\\\\common\\\\close.png");'),
     ["backslashes"]),
    ("picture path outside res/", form_source('  QPixmap("images/close.png");'),
     ["neither under res/"]),
    ("folder joined with names of the same file", form_source(
        '  const char* names[] = {"quit.png", "close.png"};\n'
        '  QIcon(QString("res/images/menu/") + names[i]);'),
     ["res/images/menu/close.png", "missing"]),
    ("missing folder", form_source('  a = "res/images/nowhere/";\n  b = "quit.png";'),
     ["res/images/nowhere/", "folder"]),
    ("name without a folder", form_source('  QIcon(base + "close.png");'),
     ["close.png", "without a folder", "UNCHECKED"]),
    ("folder without names", form_source('  QIcon("res/images/menu/" + name);'),
     ["res/images/menu/", "joins nothing"]),
    ("pattern built at run time", form_source('  FormatWString(u"res/images/view/left%d.png", i);'),
     ["left%d.png", "built at run time"]),
    ("Qt argument pattern built at run time",
     form_source('  QString("res/images/view/frame_%1.png").arg(i);'), ["frame_%1.png"]),
    ("listed pattern, the only fault its stale neighbour",
     form_source('  FormatWString(u"image_tea_%lld.png", now);'), ["UNCHECKED lists"]),
    ("style sheet with every picture",
     sheet('QLabel#a { border-image: url(res/images/common/close.png); }\n'
           'QLabel#b { image: url("res/images/menu/quit.png") 2 2 2 2; }\n'
           'QLabel#c { image: url(:/icon/mark.png); }'), []),
    ("style sheet naming a missing picture",
     sheet('QLabel#a {\n  image: url(res/images/common/lost.png);\n}'),
     ["res/qss/default/form.qss:3:", "res/images/common/lost.png"]),
    ("pictures outside the program's folders are not checked", {
        "tests/ui/form_test.cpp": 'QPixmap("res/images/no_such.png");',
    }, []),
]


class CheckPicturesTest(unittest.TestCase):
    def setUp(self):
        # Most cases name none of the listed literals; one each keeps them off the stale list.
        self.listed = dict(check_pictures.UNCHECKED)

    def tearDown(self):
        check_pictures.UNCHECKED.clear()
        check_pictures.UNCHECKED.update(self.listed)

    def make_tree(self, root, sources, listed):
        files = {"ui/resources/app.qrc": QRC}
        files.update({path: "" for path in PICTURES})
        files.update(sources if isinstance(sources, dict) else {"ui/form.cpp": sources})
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)
        check_pictures.UNCHECKED.clear()
        check_pictures.UNCHECKED.update(listed)

    def test_planted_faults(self):
        for name, sources, expected in CASES:
            listed = {}
            if "listed" in name:
                listed = {"image_tea_%lld.png": "written", "gone_%d.png": "no longer named"}
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                self.make_tree(root, sources, listed)
                failures, _ = check_pictures.check(root)
                if not expected:
                    self.assertEqual(failures, [])
                    continue
                self.assertEqual(len(failures), 1, failures)
                for part in expected:
                    self.assertIn(part, failures[0])

    def test_listed_literals_are_shown_and_the_exit_code_follows_failures(self):
        """The script as CTest runs it, with the real list: every entry named once."""
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_pictures.py")
        listed = "".join('  a = "%s";\n' % value for value in self.listed)
        for body, code, shown in [("", 0, "not checked: ui/form.cpp:4:"),
                                  ('  QPixmap("res/images/menu/none.png");', 1,
                                   "ui/form.cpp:%d:" % (4 + len(self.listed)))]:
            with self.subTest(code=code), tempfile.TemporaryDirectory() as root:
                self.make_tree(root, form_source(listed + body), self.listed)
                run = subprocess.run([sys.executable, script, "--root", root],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, code, run.stdout)
                self.assertIn(shown, run.stdout)

if __name__ == "__main__":
    unittest.main()
