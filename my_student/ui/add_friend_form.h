#pragma once

#include <string>

#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class QLabel;
class QPushButton;
class QTextEdit;

// The window in which the teacher greets a student with a friend request of at
// most kGreetingLimit characters. Exists once; it closes as soon as the
// request is sent, and the friend manager tells the outcome.
class AddFriendForm : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kWindowKey[] = u"AddFriendForm";
  static constexpr int kGreetingLimit = 50;

  explicit AddFriendForm(QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override { return kWindowKey; }
  std::u16string GetWindowId() const override { return kWindowKey; }
  void InitWindow() override;

  void SetStudentId(std::string id) { student_id_ = std::move(id); }

  QTextEdit* TextEdit() const { return text_edit_; }
  QLabel* WordsLimit() const { return lb_words_limit_; }
  QLabel* Headline() const { return lb_headline_; }
  QPushButton* CommitButton() const { return btn_commit_; }
  QPushButton* CloseButton() const { return btn_close_; }

public slots:
  void SlotTextEditChanged();
  void SlotCommit();

private:
  void CutToLimit(int length);

  std::string student_id_;
  QWidget* wid_main_ = nullptr;
  QWidget* wid_title_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QLabel* lb_headline_ = nullptr;
  QWidget* wid_content_ = nullptr;
  QTextEdit* text_edit_ = nullptr;
  QLabel* lb_words_limit_ = nullptr;
  QPushButton* btn_commit_ = nullptr;
};

// Brings the one window to the front, creating it when none is open, and
// addresses it to the student; what was typed stays.
AddFriendForm* ShowAddFriendForm(const std::string& student_id);
// The open window, or null.
AddFriendForm* GetAddFriendForm();
