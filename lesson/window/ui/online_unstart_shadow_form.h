#pragma once

#include <QWidget>

#include "platform/nbase/weak_callback.h"

// Lies over the board until the student has confirmed the start of the lesson:
// the writing tools work only after the start, and the time before it is free
// talk. It reacts to nothing; the left bar places and hides it.
class OnlineUnstartShadowForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kImageWidth = 416;
  static constexpr int kImageHeight = 228;

  explicit OnlineUnstartShadowForm(QWidget* parent);

  // The left bar's hooks for a start request and a failed start.
  void OnStartClicked() {}
  void OnStartFailed() {}
};
