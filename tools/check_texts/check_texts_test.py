#!/usr/bin/env python3
"""The text-key check against tiny source trees with one planted fault each."""

import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_texts  # noqa: E402

HEADER = """#pragma once
class Form : public QWidget {
  Q_OBJECT
public:
  void Fill();
};
class Plain {
public:
  void Fill();
};
"""

CATALOGUE = """<?xml version="1.0" encoding="utf-8"?>
<TS version="2.1" language="zh_CN">
<context><name>Form</name>
  <message><source>FORM_TITLE</source><translation>标题</translation></message>
  <message><source>FORM_DRAFT</source><translation type="unfinished">草稿</translation></message>
</context>
<context><name>QObject</name>
  <message><source>COMMON_OK</source><translation>确定</translation></message>
</context>
<context><name>Dialog</name>
  <message><source>DIALOG_HINT</source><translation>提示</translation></message>
</context>
</TS>
"""

TABLE = '{"confirm": "确定", "blank": ""}'


def form_source(body):
    return '#include "ui/form.h"\n\nvoid Form::Fill() {\n%s\n}\n' % body


# (case, file written as ui/form.cpp or {path: text}, the failing keys or names expected)
CASES = [
    ("every call form with its text", form_source(
        '  setWindowTitle(tr("FORM_TITLE"));\n'
        '  label->setText(QObject::tr("COMMON_OK"));\n'
        '  hint = QCoreApplication::translate("Dialog", "DIALOG_HINT");\n'
        '  a = GetLiteralText("confirm");\n'
        '  b = GetLiteralTextW( "confirm" );\n'
        '  c = LiteralText::GetInstance().GetText("confirm");\n'
        '  painter.translate(1.0, 2.0);\n'
        '  // tr("IN_A_COMMENT") GetLiteralText("in_a_comment")\n'
        '  /* QObject::tr("IN_A_BLOCK") */\n'
        '  url = "http://example.test/tr(x)";'), []),
    ("tr() key missing from the catalogue", form_source('  tr("FORM_MISSING");'),
     ["FORM_MISSING"]),
    ("QObject::tr() key missing", form_source('  QObject::tr("OK_MISSING");'), ["OK_MISSING"]),
    ("translate() key missing", form_source(
        '  QCoreApplication::translate("Dialog", "DIALOG_MISSING");'), ["DIALOG_MISSING"]),
    ("tr() key translated only under another context",
     form_source('  tr("COMMON_OK");'), ["COMMON_OK", "context Form"]),
    ("QObject::tr() key translated only under a class context",
     form_source('  QObject::tr("FORM_TITLE");'), ["FORM_TITLE", "context QObject"]),
    ("unfinished translation", form_source('  tr("FORM_DRAFT");'), ["FORM_DRAFT"]),
    ("key split over two literals and lines", form_source('  tr("FORM_"\n     "MISSING");'),
     ["FORM_MISSING"]),
    ("key hidden in a variable", form_source('  QObject::tr(key);'), ["not a string literal"]),
    ("translate() context hidden in a variable",
     form_source('  QCoreApplication::translate(context, "DIALOG_HINT");'),
     ["context is not a string literal"]),
    ("tr() in a header's inline member takes its class as context", {
        "ui/inline.h": 'class Inline : public QWidget {\n  Q_OBJECT\n'
                       '  QString Title() { return tr("INLINE_TITLE"); }\n};\n'
    }, ["INLINE_TITLE", "context Inline"]),
    ("tr() in a class without Q_OBJECT", {
        "ui/plain.cpp": '#include "ui/form.h"\n\nvoid Plain::Fill() {\n  tr("FORM_TITLE");\n}\n'
    }, ["Q_OBJECT", "Plain"]),
    ("GetLiteralText key missing", form_source('  GetLiteralText("nope");'), ["nope"]),
    ("GetLiteralTextW key missing", form_source('  GetLiteralTextW("nope_w");'), ["nope_w"]),
    ("LiteralText GetText key missing",
     form_source('  LiteralText::GetInstance().GetText("nope_get");'), ["nope_get"]),
    ("text-table key with an empty text", form_source('  GetLiteralText("blank");'), ["blank"]),
    ("text-table key hidden in a variable", form_source('  GetLiteralTextW(name);'),
     ["not a string literal"]),
    ("keys outside the program's folders are not checked", {
        "tests/ui/form_test.cpp": 'EXPECT_EQ(QObject::tr("TEST_ONLY"), GetLiteralText("x"));',
    }, []),
]


class CheckTextsTest(unittest.TestCase):
    def make_tree(self, root, sources):
        files = {"ui/form.h": HEADER, check_texts.TS_PATH: CATALOGUE,
                 check_texts.TABLE_PATH: TABLE}
        files.update(sources if isinstance(sources, dict) else {"ui/form.cpp": sources})
        for path, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), "w", encoding="utf-8") as out:
                out.write(text)

    def test_planted_faults(self):
        for name, sources, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                self.make_tree(root, sources)
                failures = check_texts.check(root)
                if not expected:
                    self.assertEqual(failures, [])
                    continue
                self.assertEqual(len(failures), 1, failures)
                for part in expected:
                    self.assertIn(part, failures[0])

    def test_the_product_has_one_name(self):
        for name, table, expected in [
                ("its name", '{"about": "关于维克萨乐，维克萨乐APP"}', []),
                ("another name", '{"about": "退出维克萨教师端"}', ["about", "维克萨教师端"])]:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                self.make_tree(root, {check_texts.TABLE_PATH: table})
                failures = check_texts.check(root)
                self.assertEqual(len(failures), len(expected) and 1, failures)
                for part in expected:
                    self.assertIn(part, failures[0])

    def test_failure_names_the_line_and_sets_the_exit_code(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_texts.py")
        for body, code, line in [('  tr("FORM_TITLE");', 0, ""),
                                 ('  int x = 0;\n  tr("FORM_MISSING");', 1, "ui/form.cpp:5:")]:
            with self.subTest(code=code), tempfile.TemporaryDirectory() as root:
                self.make_tree(root, form_source(body))
                run = subprocess.run([sys.executable, script, "--root", root],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, code, run.stdout)
                self.assertIn(line, run.stdout)


if __name__ == "__main__":
    unittest.main()
