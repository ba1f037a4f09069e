/*
 * Gives widget tests the program's look and ways to check it. The style sheets are read from the
 * source folder and joined into one text, which can be searched for an object name or worn by the
 * whole application through a scoped object. Separate helpers draw a widget into an image and
 * check its alpha values.
 */
#include "tests/support/program_style_sheets.h"

#include "foundation/literal_text.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QWidget>

namespace {

QString SourceDir() { return QString::fromLocal8Bit(qgetenv("VEXA_SOURCE_DIR")); }

}  // namespace

QString ProgramStyleSheets() {
  if (SourceDir().isEmpty()) {
    return QString();
  }
  const QDir folder(SourceDir() + "/res/qss/qss_default");
  QString joined;
  for (const QString& name : folder.entryList({"*.qss"}, QDir::Files, QDir::Name)) {
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::ReadOnly)) {
      joined += QString::fromUtf8(file.readAll());
    }
  }
  return joined;
}

bool SheetsStyle(const QString& sheets, const QString& object_name) {
  // The lookahead stops a longer name from matching: "#title" is found in "#title:hover" but not
  // in "#titleBar".
  return sheets.contains(QRegularExpression("#" + QRegularExpression::escape(object_name) +
                                            "(?![A-Za-z0-9_])"));
}

QImage DrawnAlone(QWidget* widget) {
  // Style sheet rules take effect on polishing, which a widget never shown may not have had yet.
  widget->ensurePolished();
  QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
  return image;
}

bool FullyOpaque(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (qAlpha(image.pixel(x, y)) != 255) {
        return false;
      }
    }
  }
  // A null image has no pixels to fail the loops, so it is refused here.
  return !image.isNull();
}

ScopedProgramLooks::ScopedProgramLooks() : previous_dir_(QDir::currentPath()) {
  // The text table loads once, from a path relative to the current folder: from the
  // program's folder, before the source folder becomes current for the pictures.
  LiteralText::GetInstance();
  const QString sheets = ProgramStyleSheets();
  loaded_ = !sheets.isEmpty();
  QDir::setCurrent(SourceDir());
  qApp->setStyleSheet(sheets);
}

ScopedProgramLooks::~ScopedProgramLooks() {
  qApp->setStyleSheet(QString());
  QDir::setCurrent(previous_dir_);
}
