#pragma once

#include <QWidget>

class QStackedLayout;
class TeaDetailForm;

// Page 5 of the main window: the teacher's own public page, reloaded at every
// switch to it.
class HomepageEntrance : public QWidget {
  Q_OBJECT

public:
  explicit HomepageEntrance(QWidget* parent = nullptr);

  // Sub-page 0 is the teacher's page; data is not used.
  void SwitchPage(int sub, void* data, bool reload);

  TeaDetailForm* DetailForm() const { return detail_; }

private:
  QStackedLayout* stack_ = nullptr;
  TeaDetailForm* detail_ = nullptr;
};
