#pragma once

#include <QWidget>
#include <string>

class ClassOnlineVedioFormEx;
class CustomHeadFormEx;
class QBoxLayout;
class QFrame;
class QLabel;
class QPushButton;

// The right-hand column of the one-to-one lesson window: the student, both
// cameras, price and balances, the start and finish buttons and the lesson
// time, or in a trial lesson the remaining minutes. It keeps no lesson state:
// the window pushes every value, and the buttons call back into the window.
class ClassOnlineRightBarFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 200;
  static constexpr int kNameWidth = 122;

  ClassOnlineRightBarFormEx(const std::string& head_url, const std::u16string& student_name,
                            QWidget* parent = nullptr);

  void SetTrialMode(bool trial, int minutes);
  void ShowCourseStarted(bool trial);
  void ResetStartButtons();
  void SetBalances(const std::string& general, const std::string& exclusive,
                   const std::string& price);
  void SetPrice(const std::string& price);
  void ShowCourseSpan(int seconds);
  void ShowRemainingMinutes(int minutes);
  void SetVideoAccount(const std::string& account);
  int GetLocalVideoWinId() const;
  int GetRemoteVideoWinId() const;

  // The format filled with the minutes when it takes exactly one integer;
  // any other text gives the plain number and the minute unit.
  static QString FormatRemainingMinutes(const std::u16string& format, int minutes);

  ClassOnlineVedioFormEx* LocalCamera() const { return local_camera_; }
  ClassOnlineVedioFormEx* RemoteCamera() const { return remote_camera_; }
  CustomHeadFormEx* Head() const { return head_; }
  QLabel* NameLabel() const { return lb_name_; }
  QFrame* AccountFrame() const { return account_frame_; }
  QFrame* StartFrame() const { return fr_start_course_; }
  QFrame* TrialFrame() const { return fr_trail_; }
  QLabel* PriceLabel() const { return lb_price_; }
  QLabel* ExclusiveLabel() const { return lb_relaccount_; }
  QLabel* GeneralLabel() const { return lb_account_; }
  QLabel* SpanTitle() const { return lb_fudao_t_; }
  QLabel* SpanLabel() const { return lab_course_span_; }
  QLabel* LeftTimeLabel() const { return lb_left_time_; }
  QPushButton* ModifyPriceButton() const { return btn_modify_price_; }
  QPushButton* StartButton() const { return btn_start_; }
  QPushButton* FinishButton() const { return btn_finish_; }
  QPushButton* StartBottomButton() const { return btn_start_bottom_; }
  QPushButton* FinishBottomButton() const { return btn_finish_bottom_; }

public slots:
  void SlotClickStart();
  void SlotClickFinish();
  void SlotClickModifyPrice();

private:
  void BuildHeadRow(QBoxLayout* column, const std::string& head_url,
                    const std::u16string& student_name);
  void BuildAccountFrame(QBoxLayout* column);
  void BuildStartFrame(QBoxLayout* column);
  void BuildTrialFrame(QBoxLayout* column);

  CustomHeadFormEx* head_ = nullptr;
  QLabel* lb_name_ = nullptr;
  ClassOnlineVedioFormEx* remote_camera_ = nullptr;
  ClassOnlineVedioFormEx* local_camera_ = nullptr;
  QFrame* account_frame_ = nullptr;
  QLabel* lb_price_ = nullptr;
  QLabel* lb_relaccount_ = nullptr;
  QLabel* lb_account_ = nullptr;
  QPushButton* btn_modify_price_ = nullptr;
  QFrame* fr_start_course_ = nullptr;
  QLabel* lb_fudao_t_ = nullptr;
  QLabel* lab_course_span_ = nullptr;
  QPushButton* btn_start_ = nullptr;
  QPushButton* btn_finish_ = nullptr;
  QFrame* fr_trail_ = nullptr;
  QLabel* lb_left_time_ = nullptr;
  QPushButton* btn_start_bottom_ = nullptr;
  QPushButton* btn_finish_bottom_ = nullptr;
};
