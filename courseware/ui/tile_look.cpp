/*
 * Switches a tile's look by changing its object name and applying the style again, with the
 * highlight flag overriding pointer moves.
 */
#include "courseware/ui/tile_look.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

TileLook::TileLook(QWidget* tile, QString hover_name)
    : tile_(tile), hover_name_(std::move(hover_name)) {}

bool TileLook::SetHighlighted(bool on) {
  if (on == highlighted_) {
    return false;
  }
  highlighted_ = on;
  Show(on);
  return true;
}

void TileLook::Enter() {
  if (!highlighted_) {
    Show(true);
  }
}

void TileLook::Leave() {
  if (!highlighted_) {
    Show(false);
  }
}

// A plain QWidget subclass does not draw its style sheet background by itself, so the primitive is
// drawn explicitly.
void TileLook::Paint() {
  QStyleOption option;
  option.initFrom(tile_);
  QPainter painter(tile_);
  tile_->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, tile_);
}

void TileLook::Restyle(QWidget* widget) { widget->setStyle(widget->style()); }

void TileLook::Show(bool on) {
  tile_->setObjectName(on ? hover_name_ : QString());
  Restyle(tile_);
}
