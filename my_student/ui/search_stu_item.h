/*
 * Holds together one student's record, the labels that show it and the functions that act on it.
 * The builders create the child widgets in the constructor, SetInfo fills them, and the slots and
 * the mouse handler pass data from the stored record to the three functions. The widget accessors
 * hand out those same children, not copies.
 */
#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/records/search_student_info.h"

// Names are enough here, as the function types and pointers below need no full definition; code
// that fills in such a record needs the real header.
class BaseSessionInfo;
class CustomHeadFormEx;
class QLabel;
class QPushButton;
struct One2OneCallInfo;

// One student the search found: portrait, name, state, province, grade and
// subject, teaching duration and price, with a message and a call button. A
// click elsewhere on the card opens the student's details pop-up.
class SearchStuItem : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 390;
  static constexpr int kHeight = 160;

  using CallStarter = std::function<void(const One2OneCallInfo& call)>;
  using ChatStarter = std::function<void(const BaseSessionInfo& session)>;
  using HomepageOpener = std::function<void(int64_t student_id, const std::string& accid)>;

  explicit SearchStuItem(QWidget* parent = nullptr);
  ~SearchStuItem() override;

  void SetInfo(const SearchStudentInfo& student);
  void SetHoverCallback(std::function<void(bool entered)> callback);
  // Where the card's actions go; tests replace them.
  void SetCallStarter(CallStarter starter) { call_starter_ = std::move(starter); }
  // An empty function must not be passed to these three setters: the card calls what they store
  // unchecked, and an empty std::function throws std::bad_function_call.
  void SetChatStarter(ChatStarter starter) { chat_starter_ = std::move(starter); }
  void SetHomepageOpener(HomepageOpener opener) { homepage_opener_ = std::move(opener); }

  const SearchStudentInfo& Student() const { return student_; }
  QLabel* NameLabel() const { return lb_name_; }
  QLabel* StatusLabel() const { return lb_status_; }
  QLabel* ProvinceLabel() const { return lb_province_; }
  QLabel* GradeSubjectLabel() const { return lb_grade_subject_; }
  QLabel* TeachDurationLabel() const { return lb_teach_duration_; }
  QLabel* PriceLabel() const { return lb_price_; }
  QPushButton* MessageButton() const { return btn_send_msg_; }
  QPushButton* CallButton() const { return btn_start_rts_; }
  CustomHeadFormEx* Head() const { return head_; }

public slots:
  void SlotStartRts();
  void SlotTransToChatForm();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  QLayout* BuildFirstColumn();
  QLayout* BuildSecondColumn();
  QLayout* BuildThirdColumn();
  void ShowStatus(int status);
  void OpenHomepage();

  SearchStudentInfo student_;
  // May stay empty; the enter and leave handlers test it before calling.
  std::function<void(bool entered)> hover_callback_;
  CallStarter call_starter_;
  ChatStarter chat_starter_;
  HomepageOpener homepage_opener_;
  // The child widgets belong to the card through Qt's parent link, so nothing here deletes them;
  // they are null until the constructor has run the builders.
  CustomHeadFormEx* head_ = nullptr;
  QLabel* lb_name_ = nullptr;
  QLabel* lb_gender_ = nullptr;
  QLabel* lb_status_ = nullptr;
  QLabel* lb_province_ = nullptr;
  QLabel* lb_grade_subject_ = nullptr;
  QLabel* lb_teach_duration_ = nullptr;
  QLabel* lb_price_ = nullptr;
  QPushButton* btn_send_msg_ = nullptr;
  QPushButton* btn_start_rts_ = nullptr;
};
