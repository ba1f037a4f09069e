#pragma once

#include <QWidget>

#include "platform/nbase/weak_callback.h"

class CustomHeadFormEx;
class QLabel;
class QPushButton;

// The teacher's panel under the top bar's head image: head, name, three
// figures from the service, and feedback, cache cleaning and quitting. It hides
// itself when it loses the focus.
class PopupMainFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit PopupMainFormEx(QWidget* parent);

  // Reloads head and name and asks for the figures; run before every show.
  void Refresh();

  QLabel* NameLabel() const { return name_; }
  QLabel* TimeLabel() const { return time_; }
  QLabel* PriceLabel() const { return price_; }
  QLabel* StudentLabel() const { return student_; }
  QPushButton* FeedbackButton() const { return feedback_button_; }
  QPushButton* CleanCacheButton() const { return clean_cache_button_; }
  QPushButton* QuitButton() const { return quit_button_; }

signals:
  void SignalCloseWindow();
  void SignalSetDetail(int students, double price, int minutes);
  void SignalCleanCache();

public slots:
  void SlotFeedbackClicked();
  void SlotCleanCacheClicked();
  void SlotQuit();
  void SlotSetDetail(int students, double price, int minutes);

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void BuildForm();
  QLabel* AddFigure(QLayout* row, QLabel** value, const QString& title);
  QPushButton* MakeActionButton(const QString& text, const QString& icon_name);

  CustomHeadFormEx* head_ = nullptr;
  QLabel* name_ = nullptr;
  QLabel* time_ = nullptr;
  QLabel* price_ = nullptr;
  QLabel* student_ = nullptr;
  QPushButton* feedback_button_ = nullptr;
  QPushButton* clean_cache_button_ = nullptr;
  QPushButton* quit_button_ = nullptr;
};
