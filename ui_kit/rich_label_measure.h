#pragma once

#include <QFont>
#include <QString>
#include <QTextDocument>

// The sizes a QLabel gives rich text in its font, measured on a document of its
// own: a label lays its text out again for every size it is asked, twice for a
// height and seven times for its size hints, shaping it anew each time, where
// this lays it out once per question.
class RichLabelMeasure {
public:
  RichLabelMeasure(const QString& html, const QFont& font);

  RichLabelMeasure(const RichLabelMeasure&) = delete;
  RichLabelMeasure& operator=(const RichLabelMeasure&) = delete;

  // The width of the text on unbroken lines: the sizeHint().width() of a label
  // without word wrap.
  int NaturalWidth();
  // The height of the text broken at width: heightForWidth(width) of a
  // word-wrapping label of that alignment and no minimum width.
  int HeightForWidth(int width, Qt::Alignment alignment);

private:
  QTextDocument document_;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
};
