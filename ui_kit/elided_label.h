#pragma once

#include <QLabel>
#include <QStringList>

// A plain-text label that shows a text too long for it ending in "…" rather
// than cut off: a single line elided at the right, or, with word wrap, the
// lines that fit with the last of them elided. text() stays the full text,
// which the label shows as its tooltip while it is shortened.
class ElidedLabel : public QLabel {
  Q_OBJECT

public:
  explicit ElidedLabel(QWidget* parent = nullptr);

  bool IsElided() const;
  // The lines as drawn: the text itself while it fits.
  QStringList ShownLines() const;

  // A single line may shrink to the ellipsis, so that a long text does not push
  // its neighbours out of a fixed-size box.
  QSize minimumSizeHint() const override;

protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QRect TextRect() const;
  QStringList FitLines(bool* elided) const;
  QStringList FitWrappedLines(bool* elided) const;
};
