#pragma once

#include <QWidget>
#include <functional>
#include <map>
#include <string>

#include "foundation/records/class_course_detail_info.h"
#include "platform/nbase/weak_callback.h"

class CustomHeadFormEx;
class FlowLayout;
class QButtonGroup;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTextEdit;

// Sub-page 1 of the class-course page: one course with its current lesson,
// prices, buyers, outline and description; from here the teacher enters the
// class room, cancels the course or finishes the running lesson. Every answer
// is taken only for the course (or lesson) the page shows, so a late answer
// of an earlier course never fills it. GUI thread only.
class ClassDetailForm : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // What the page asks of the lessons and the group class.
  struct Ports {
    // A call or a one-to-one lesson is open: entering a class room is refused.
    std::function<bool()> isLessonOpen;
    std::function<void(const std::string& roomId, const std::string& courseId)> enterRoom;
  };

  static constexpr int kRowHeight = 66;
  static constexpr int kPriceWidth = 200;
  static constexpr int kGroupPriceWidth = 250;

  explicit ClassDetailForm(QWidget* parent = nullptr);
  ~ClassDetailForm() override;

  void SetPorts(Ports ports) { ports_ = std::move(ports); }
  // Clears the page and asks for the course (taken by value: the page may
  // pass the id of the record it is about to reset).
  void LoadCourseDetail(std::string courseId);

  const ClassCourseDetailInfo& Course() const { return course_; }
  const std::string& RequestedCourseId() const { return requested_id_; }
  // Widgets by their form names ("btn_enter", "lb_price", ...).
  QWidget* Child(const char* name) const;
  QLabel* Label(const char* name) const;
  QPushButton* Button(const char* name) const;
  QWidget* Outline() const { return outline_; }

public slots:
  void SlotGetClassDetailInfoEnd(int code, std::u16string message,
                                 const ClassCourseDetailInfo& info);
  void SlotShowOutline(bool on);
  void SlotShowDescription(bool on);
  void SlotGetClassCourseQRCodeEnd(int code, std::u16string message, std::string courseId,
                                   std::string qrText);
  void SlotEnterClassroom();
  void SlotShowStuList();
  void SlotShowIncomeList();
  void SlotShowCancelTip();
  void SlotCancelClass();
  void SlotCancelClassEnd(int code, std::u16string message, std::string courseId);
  void SlotEndCourse();
  void SlotEndCourseResult(int code, std::u16string message, std::string lessonId);
  void SlotShowClassRules();
  void SlotCloseTip();

private:
  void BuildForm();
  void NameWidgets();
  QWidget* BuildTipBar();
  QWidget* BuildBaseInfo();
  QWidget* BuildCourseFrame();
  QWidget* BuildPriceFrame();
  QWidget* BuildCountFrame();
  QWidget* BuildTabs();
  QWidget* BuildPages();
  void ConnectSignals();
  void ResetDetail();
  void FillDetail(const ClassCourseDetailInfo& info);
  void FillPrice(const ClassCourseDetailInfo& info);
  void ShowCoursePhase(const std::string& phase);
  void UpdateLessonButtons(bool hasLesson);
  void ShowCurrentLesson(const ClassCourseItemInfo& lesson);
  void AddLessonRow(const ClassCourseItemInfo& lesson);
  void RequestQrCode();
  void OnCancelConfirmed(const std::string& courseId, int result);
  void OnEndCourseConfirmed(const std::string& courseId, const std::string& lessonId);
  bool Shows(const std::string& courseId) const;

  std::map<std::string, QWidget*> named_;
  ClassCourseDetailInfo course_;
  // The course the last load asked for; answers of any other are dropped.
  std::string requested_id_;
  Ports ports_;
  CustomHeadFormEx* head_ = nullptr;
  QScrollArea* scroll_area_ = nullptr;
  QStackedWidget* pages_ = nullptr;
  QWidget* outline_ = nullptr;
  FlowLayout* rows_ = nullptr;
  QTextEdit* description_ = nullptr;
  QButtonGroup* tabs_ = nullptr;
};
