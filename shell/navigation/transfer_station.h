#pragma once

#include <QObject>

// The process-wide relay through which any code asks the main window to show a
// page without holding it; the main window connects the signal when built.
class TransferStation : public QObject {
  Q_OBJECT

public:
  static TransferStation* GetInstance();

signals:
  // page: main-window page index; data: per the page (see the main window).
  void SignalSwitchWidget(int page, int sub, void* data);

private:
  TransferStation() = default;
};
