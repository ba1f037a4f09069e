#pragma once

#include <QString>

class QWidget;

// The hover look of a library tile: its style name while the pointer is over
// it or the owner highlights it, none otherwise. A highlighted tile keeps the
// look when the pointer leaves.
class TileLook {
public:
  TileLook(QWidget* tile, QString hover_name);

  // False when nothing changed.
  bool SetHighlighted(bool on);
  bool IsHighlighted() const { return highlighted_; }
  void Enter();
  void Leave();
  // The style sheet's background of the tile's current name.
  void Paint();

  // Sets the style again so that the rule for a new object name applies.
  static void Restyle(QWidget* widget);

private:
  void Show(bool on);

  QWidget* tile_;
  QString hover_name_;
  bool highlighted_ = false;
};
