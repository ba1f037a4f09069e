/*
 * Declares the bar widget that turns clicks into signals and leaves acting on them to the main
 * window. The window pushes the user's name and portrait in, asks for a refresh of the navigation
 * buttons after each page switch, and connects the minimise, close, back, forward and cache
 * signals to its own slots.
 */
#pragma once

#include <QWidget>

#include "platform/nbase/weak_callback.h"

class CustomHeadFormEx;
class PopupMainFormEx;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class ULineEdit;

// The strip across the main window's top: logo, back and forward, the student
// search, the teacher's name and head with the personal popup, minimise and close.
class MainTopBarFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // The main window passes 1000 by 57 pixels and its frame as the parent.
  MainTopBarFormEx(int width, int height, QWidget* parent);
  explicit MainTopBarFormEx(QWidget* parent);

  // Back and forward follow the page history.
  void UpdateNavigationButtons();
  void SetHeadPortraitUrl(const std::string& url);
  void SetUserName(const std::u16string& name);

  QPushButton* BackButton() const { return back_; }
  QPushButton* ForwardButton() const { return forward_; }
  QPushButton* MinButton() const { return min_; }
  QPushButton* CloseButton() const { return close_; }
  QToolButton* SearchButton() const { return search_button_; }
  ULineEdit* SearchField() const { return search_; }
  QLabel* NameLabel() const { return name_; }
  CustomHeadFormEx* Head() const { return head_; }
  PopupMainFormEx* Popup() const { return popup_; }

signals:
  // Closes nothing by itself: the main window answers with a confirmation box first.
  void SignalBtnCloseIsClicked();
  void SignalBtnMinIsClicked();
  void SignalShowPopupWindow();
  void SignalCleanCache();
  // The page on screen does the moving; the window passes the request on to its hook.
  void SignalGoForward();
  void SignalGoBackward();

public slots:
  void SlotShowPopupWindow();
  void SlotSearch();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildForm();
  void ConnectSignals();

  QLabel* logo_ = nullptr;
  QPushButton* back_ = nullptr;
  QPushButton* forward_ = nullptr;
  QToolButton* search_button_ = nullptr;
  ULineEdit* search_ = nullptr;
  QFrame* user_frame_ = nullptr;
  QLabel* name_ = nullptr;
  CustomHeadFormEx* head_ = nullptr;
  QPushButton* arrow_ = nullptr;
  QPushButton* min_ = nullptr;
  QPushButton* close_ = nullptr;
  PopupMainFormEx* popup_ = nullptr;
};
