#include "ui_kit/rich_label_measure.h"

#include <QTextFrame>
#include <QTextOption>
#include <cmath>

RichLabelMeasure::RichLabelMeasure(const QString& html, const QFont& font) {
  // Set up as a label sets up its own document, before anything is laid out.
  document_.setUndoRedoEnabled(false);
  document_.setDefaultFont(font);
  document_.setHtml(html);
  QTextFrameFormat frame = document_.rootFrame()->frameFormat();
  frame.setMargin(0);
  document_.rootFrame()->setFrameFormat(frame);
  QTextOption option = document_.defaultTextOption();
  option.setAlignment(alignment_);
  option.setWrapMode(QTextOption::WordWrap);
  document_.setDefaultTextOption(option);
}

int RichLabelMeasure::NaturalWidth() {
  // Without a width nothing wraps, whatever the wrap mode.
  document_.setTextWidth(-1);
  return static_cast<int>(std::ceil(document_.size().width()));
}

int RichLabelMeasure::HeightForWidth(int width, Qt::Alignment alignment) {
  if (alignment != alignment_) {
    alignment_ = alignment;
    QTextOption option = document_.defaultTextOption();
    option.setAlignment(alignment);
    document_.setDefaultTextOption(option);
  }
  document_.setTextWidth(width);
  return static_cast<int>(std::ceil(document_.size().height()));
}
