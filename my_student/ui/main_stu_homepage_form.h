#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>
#include <string>

#include "foundation/records/my_student_info.h"
#include "platform/nbase/weak_callback.h"

class QPushButton;
class StuItemDetailFormEx;

// The student's details over the main window, opened from a chat or the
// search: the detail panel of one student with a title bar. One pop-up lives
// as long as the main window and is shown again for the next student. Only the
// reply for the student last asked for is shown, with the account given with
// that request.
class MainStuHomepageForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 517;
  static constexpr int kHeight = 630;
  static constexpr int kTitleHeight = 40;

  // Opens the remark-name window for (student id, name, remark name); done
  // gets the id and the new name once the service has stored it.
  using RemarkDone = std::function<void(const std::string& student_id, const std::u16string& name)>;
  using RemarkOpener = std::function<void(const std::string& student_id, const std::u16string& name,
                                          const std::u16string& remark, RemarkDone done)>;

  explicit MainStuHomepageForm(QWidget* parent = nullptr);
  ~MainStuHomepageForm() override;

  void ShowStudent(int64_t student_id, const std::string& accid);
  // The remark-name window by default; tests replace it.
  void SetRemarkOpener(RemarkOpener opener) { remark_opener_ = std::move(opener); }
  void OpenRemarkNameForm();

  const MyStudentInfo& Student() const { return student_; }
  StuItemDetailFormEx* DetailForm() const { return detail_form_; }
  QPushButton* CloseButton() const { return btn_close_; }

signals:
  void SignalShowPopTrailGuide(const MyStudentInfo& student);
  void SignalRenameComplete(std::string student_id, std::u16string remark_name);

public slots:
  void SlotGetStudentDetailInfoResult(int code, std::u16string message, MyStudentInfo& received);
  void SlotTurnToCreatePage(const MyStudentInfo& shown);
  void SlotRenameComplete(std::string student_id, std::u16string remark_name);
  void SlotClose();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  MyStudentInfo student_;
  // The request whose reply the pop-up waits for; empty id once it came.
  std::string asked_id_;
  std::string asked_accid_;
  RemarkOpener remark_opener_;
  StuItemDetailFormEx* detail_form_ = nullptr;
  QPushButton* btn_close_ = nullptr;
};
