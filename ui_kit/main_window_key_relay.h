#pragma once

#include <QObject>

// Key presses the main window receives, for pop-ups over it that close on
// Escape even while the main window holds the focus. The main window relays
// them; until it exists nothing is emitted.
class MainWindowKeyRelay : public QObject {
  Q_OBJECT

public:
  static MainWindowKeyRelay* GetInstance();

  void Relay(int key) { emit SignalKeyPressed(key); }

signals:
  void SignalKeyPressed(int key);

private:
  MainWindowKeyRelay() = default;
};
