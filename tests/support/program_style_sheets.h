#pragma once

#include <QImage>
#include <QString>

class QWidget;

// The program's style sheets from the source folder, joined in the order
// start-up loads them; empty when VEXA_SOURCE_DIR names no source folder.
QString ProgramStyleSheets();

// Whether the sheets hold a rule for the object name (as "#name").
bool SheetsStyle(const QString& sheets, const QString& object_name);

// Only what the widget's own rules and painting draw, on a see-through image: no
// window background, no children.
QImage DrawnAlone(QWidget* widget);

// Whether every pixel of the image is opaque.
bool FullyOpaque(const QImage& image);

// While alive, the application wears the program's style sheets, and the
// pictures they name are found from the source folder as from the program's.
class ScopedProgramLooks {
public:
  ScopedProgramLooks();
  ~ScopedProgramLooks();
  ScopedProgramLooks(const ScopedProgramLooks&) = delete;
  ScopedProgramLooks& operator=(const ScopedProgramLooks&) = delete;

  bool Loaded() const { return loaded_; }

private:
  QString previous_dir_;
  bool loaded_ = false;
};
