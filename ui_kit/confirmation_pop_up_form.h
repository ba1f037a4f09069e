/*
 * Declares a pop-up that is configured through setters, then shown, and reports back through four
 * optional callbacks. The text and input pages share one stack, one title bar and one button row.
 * Since closing deletes the object, the caller must not use its pointer afterwards.
 */
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "ui_kit/window_drag.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;

// The general question or one-line-input pop-up over the main window, which it
// covers while open. The caller fills texts and callbacks and shows it; it
// deletes itself when it closes.
class ConfirmationPopUpForm : public QWidget {
  Q_OBJECT

public:
  // The size of the panel, not of the window: 252 x 170 with a margin of 6 on each side gives a
  // window of 264 x 182.
  static constexpr int kDefaultWidth = 252;
  static constexpr int kDefaultHeight = 170;
  // Room around the panel for its shadow.
  static constexpr int kShadowMargin = 6;

  using ButtonCallback = std::function<void()>;
  using InputCallback = std::function<void(const std::u16string& text)>;

  explicit ConfirmationPopUpForm(QWidget* parent);
  // Width and height are those of the panel; the shadow margin is added to them.
  ConfirmationPopUpForm(int width, int height, QWidget* parent);

  void SetTitle(const std::u16string& text);
  void SetHeadline(const std::u16string& text);
  // Takes the headline out of the layout, which leaves its room to the content text.
  void HideHeadline();
  void SetContent(const std::u16string& text);
  void HideContent();
  void SetContentObjectName(const QString& name);
  void SetInputLabel(const std::u16string& text);
  void SetInputPlaceholder(const std::u16string& text);
  void ShowTextPage();
  void SetLeftButtonText(const std::u16string& text);
  void SetCenterButtonText(const std::u16string& text);
  void SetRightButtonText(const std::u16string& text);
  void HideLeftButton();
  // Each setter replaces the callback set before; an empty one is skipped on the click.
  void SetLeftButtonCallback(const ButtonCallback& callback) { left_callback_ = callback; }
  void SetCenterButtonCallback(const ButtonCallback& callback) { center_callback_ = callback; }
  void SetRightButtonCallback(const ButtonCallback& callback) { right_callback_ = callback; }
  // Receives the input line's text on confirmation, before the pop-up closes and before the right
  // callback.
  void SetInputConfirmCallback(const InputCallback& callback) { input_callback_ = callback; }

  // The widgets returned here belong to the pop-up and are deleted with it.
  QLabel* TitleLabel() const { return title_label_; }
  QLabel* HeadlineLabel() const { return headline_label_; }
  QLabel* ContentLabel() const { return content_label_; }
  QLineEdit* InputEdit() const { return input_edit_; }
  QStackedWidget* Pages() const { return stack_; }
  QPushButton* LeftButton() const { return left_button_; }
  QPushButton* CenterButton() const { return center_button_; }
  QPushButton* RightButton() const { return right_button_; }
  QPushButton* CloseButton() const { return close_button_; }

public slots:
  void SlotBtnLeftClicked();
  // Order: input callback, close, right callback.
  void SlotBtnRightClicked();
  void SlotBtnCenterClicked();
  void SlotBtnCloseClicked();
  void SlotKeyPressed(int key);

protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // Feeds the title bar's mouse events to drag_.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Creates every widget below, so it runs before anything in the constructor uses them.
  void BuildForm(int width, int height);
  QWidget* BuildTextPage();
  QWidget* BuildInputPage();
  QWidget* BuildButtonRow();

  QWidget* title_bar_ = nullptr;
  QLabel* title_label_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QStackedWidget* stack_ = nullptr;
  QLabel* headline_label_ = nullptr;
  QLabel* content_label_ = nullptr;
  QLabel* input_label_ = nullptr;
  QLineEdit* input_edit_ = nullptr;
  QPushButton* left_button_ = nullptr;
  QPushButton* center_button_ = nullptr;
  QPushButton* right_button_ = nullptr;

  InputCallback input_callback_;
  ButtonCallback left_callback_;
  ButtonCallback center_callback_;
  ButtonCallback right_callback_;
  // Moves the whole pop-up, though its events come from the title bar.
  WindowDrag drag_;
};
