/*
 * Searches a page and its descendants for texts that still look like translation keys, such as
 * MSG_BOX_OK. ShownTexts gathers the texts of one widget, and FindRawTextKeys matches them against
 * a pattern.
 */
#include "raw_text_keys.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextEdit>

namespace {

// Title and tooltip are taken from any widget, the rest by type. For a line edit the entered text
// counts as well, for a text edit just the placeholder.
QStringList ShownTexts(const QWidget* widget) {
  QStringList texts{widget->windowTitle(), widget->toolTip()};
  if (const auto* label = qobject_cast<const QLabel*>(widget)) {
    texts << label->text();
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    texts << button->text();
  } else if (const auto* line = qobject_cast<const QLineEdit*>(widget)) {
    texts << line->text() << line->placeholderText();
  } else if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) {
    texts << edit->placeholderText();
  }
  return texts;
}

}  // namespace

QStringList FindRawTextKeys(const QWidget* page) {
  // Needs capitals or digits joined by at least one underscore: "MSG_BOX_OK" matches, "OK" and
  // "Login_Name" do not.
  static const QRegularExpression kKey(QStringLiteral("\\b[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+\\b"));
  // findChildren returns descendants at any depth, hidden ones included, but not the page itself,
  // so the page is put in first.
  QList<const QWidget*> widgets{page};
  for (const QWidget* child : page->findChildren<QWidget*>()) {
    widgets << child;
  }
  QStringList keys;
  for (const QWidget* widget : widgets) {
    for (const QString& text : ShownTexts(widget)) {
      auto matches = kKey.globalMatch(text);
      while (matches.hasNext()) {
        keys << matches.next().captured();
      }
    }
  }
  // A key used by several widgets is reported once.
  keys.removeDuplicates();
  return keys;
}
