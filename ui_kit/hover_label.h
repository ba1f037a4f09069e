#pragma once

#include <QLabel>

// A label that reports the mouse resting on it and leaving it.
class HoverLabel : public QLabel {
  Q_OBJECT

public:
  explicit HoverLabel(QWidget* parent = nullptr);

signals:
  void SignalHover();
  void SignalLeave();

protected:
  bool event(QEvent* event) override;
};
