#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "foundation/records/base_evaluation_info.h"

class ClassAppraiseItem;
class FlowLayout;
class QFrame;
class QLabel;
class QPushButton;
class QScrollArea;

// The box "查看评价" over the main window: a lesson's evaluations, ten at a
// time, the next page asked for when the list is scrolled to its end.
class ClassEvaluationBox : public QWidget {
  Q_OBJECT

public:
  static constexpr int kWidth = 450;
  static constexpr int kHeight = 446;
  static constexpr int kPageSize = 10;

  explicit ClassEvaluationBox(QWidget* parent = nullptr);

  // Opens a box for the lesson over the main window behind its dark cover;
  // null without a main window.
  static ClassEvaluationBox* Open(const std::string& courseId, const std::string& lessonId);

  void ShowEvaluation(const std::string& courseId, const std::string& lessonId);
  void ClearItems();

  std::vector<ClassAppraiseItem*> Items() const;
  QLabel* EmptyLabel() const { return lb_empty_; }
  QScrollArea* ScrollArea() const { return scroll_area_; }
  QPushButton* CloseButton() const { return btn_close_; }
  // The page asked for next, and whether a page is on its way.
  int NextPage() const { return page_; }
  bool IsRequesting() const { return requested_; }

public slots:
  void SlotClose();
  void SlotLoadMoreAppraise(int value);
  void SlotGetAppraiseEnd(int code, std::u16string msg, std::string lessonId, int page,
                          const BaseEvaluationInfo& info);
  void AddNewItem(const EvaluationInfo& info);
  void ShowEmptyPage(bool b_show);

private:
  // One page at a time, so that no page's cards come twice.
  void RequestAppraise();

  FlowLayout* item_layout_ = nullptr;
  QFrame* fr_appraise_ = nullptr;
  QScrollArea* scroll_area_ = nullptr;
  QLabel* lb_empty_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  int page_ = 1;
  std::string course_id_;
  std::string lesson_id_;
  bool requested_ = false;
};
