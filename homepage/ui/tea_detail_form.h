/*
 * Declares a page widget that shows one teacher and is also a row factory, so a list can ask the
 * page itself for row widgets through MakeRow. Reload starts the data flow, and the replies come
 * back through two slots, one carrying the teacher record and one carrying a page of appraisals.
 * Between those calls the page keeps its state in the teacher record, the teacher id, the page
 * counter and the request flag.
 */
#pragma once

#include <QWidget>
#include <map>
#include <string>

#include "foundation/records/base_evaluation_info.h"
#include "foundation/records/teacher_basic_info.h"
#include "ui_kit/row_factory.h"

// Forward declarations are enough here because these classes appear only as pointers.
// TeacherBasicInfo is held by value in info_, so its full header has to be included.
class CustomHeadFormEx;
class CustomStarFormEx;
class LoadingPage;
class QButtonGroup;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QTextEdit;
class WindowedRowList;

// The teacher's public page: header with portrait, figures and stars, then three
// tabs: profile (show strip above the introduction), success cases and the
// parents' appraisals, paged as the list reaches its end.
class TeaDetailForm : public QWidget, public RowFactory {
  Q_OBJECT

public:
  static constexpr int kAppraisePageSize = 10;
  static constexpr int kLoadingDelayMs = 500;
  enum Tab { kTabProfile = 0, kTabSuccessCase = 1, kTabEvaluation = 2 };

  explicit TeaDetailForm(QWidget* parent = nullptr);

  // Shows the profile tab and asks for the detail and the first appraisal page.
  void Reload();
  QWidget* MakeRow(RowListEntry& entry, QWidget* parent) override;

  // Const on these getters covers the pointer, not the widget behind it, so a caller can still
  // change what the page shows.
  int AppraisePage() const { return appraise_page_; }
  bool IsRequestRunning() const { return request_running_; }
  QStackedWidget* Stack() const { return stacked_; }
  QListWidget* ShowList() const { return list_show_; }
  QListWidget* CaseList() const { return list_cases_; }
  WindowedRowList* AppraiseList() const { return list_appraise_; }
  QFrame* ShowFrame() const { return fr_show_; }
  QLabel* NoCaseNotice() const { return lb_no_case_; }
  QLabel* NoAppraiseNotice() const { return lb_no_appraise_; }
  QLabel* ValueLabel(const char* object_name) const;
  QLabel* GenderIcon() const { return lb_gender_icon_; }
  QTextEdit* Profile() const { return tx_profile_; }
  CustomStarFormEx* Stars() const { return stars_; }
  LoadingPage* Loading() const { return loading_; }
  QPushButton* TabButton(Tab tab) const;

public slots:
  // The record arrives by reference and may be gone once the slot returns; what is needed later
  // has to be copied, which info_ can hold by value.
  void SlotGetTeaDetailInfoEnd(int code, std::u16string msg, const TeacherBasicInfo& info);
  void SlotShowSuccessCase(bool checked);
  void SlotShowEvaluation(bool checked);
  void SlotShowProfile(bool checked);
  void SlotLoadAppraiseNextPage(int value);
  // The teacher id travels with the reply, so an answer for another teacher can be told from one
  // for teacher_id_.
  void SlotGetAppraiseEnd(std::string teacher_id, int code, std::u16string msg,
                          const BaseEvaluationInfo& info);
  void SlotShowLastItem();
  void SlotShowNextItem();
  void SlotBtnEditClicked();

protected:
  // Qt calls this only for objects on which the filter was installed; returning true stops the
  // event from reaching the watched object.
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  QFrame* BuildHeader();
  QWidget* BuildFigures();
  QWidget* BuildTabs();
  QWidget* BuildProfilePage();
  QWidget* BuildCasePage();
  QWidget* BuildEvaluationPage();
  QLabel* BuildNotice(const QString& text, QWidget* page);
  void ConnectSignals();
  void ShowTeacherInfo(const TeacherBasicInfo& info);
  void ShowTeachShows();
  void AddSuccessCaseRow(const SuccessCaseInfo& item);
  void AddAppraiseRow(const AppraiseItemInfo& item);
  void ClearLists();
  void RequestAppraisePage();
  void StepShowStrip(int direction);

  TeacherBasicInfo info_;
  std::string teacher_id_;
  // Page numbers start at 1, not 0: with kAppraisePageSize at 10, page 3 stands for appraisals 21
  // to 30.
  int appraise_page_ = 1;
  bool request_running_ = false;
  // The widget pointers start as null, so an event handler that runs before a widget is built
  // finds null and not a stray address.
  CustomHeadFormEx* head_ = nullptr;
  CustomStarFormEx* stars_ = nullptr;
  QLabel* lb_name_ = nullptr;
  QLabel* lb_gender_icon_ = nullptr;
  QLabel* lb_score_ = nullptr;
  QPushButton* btn_edit_ = nullptr;
  QPushButton* btn_modify_head_ = nullptr;
  QButtonGroup* tab_group_ = nullptr;
  QPushButton* btn_profile_ = nullptr;
  QPushButton* btn_success_case_ = nullptr;
  QPushButton* btn_evaluation_ = nullptr;
  QStackedWidget* stacked_ = nullptr;
  QWidget* wid_profile_ = nullptr;
  QWidget* wid_success_case_ = nullptr;
  QWidget* wid_evaluation_ = nullptr;
  QFrame* fr_show_ = nullptr;
  QPushButton* btn_left_ = nullptr;
  QPushButton* btn_right_ = nullptr;
  QListWidget* list_show_ = nullptr;
  QTextEdit* tx_profile_ = nullptr;
  QListWidget* list_cases_ = nullptr;
  WindowedRowList* list_appraise_ = nullptr;
  QLabel* lb_no_case_ = nullptr;
  QLabel* lb_no_appraise_ = nullptr;
  LoadingPage* loading_ = nullptr;
  // The figure value labels by their form names (lb_province ... lb_price).
  std::map<std::string, QLabel*> figures_;
};
