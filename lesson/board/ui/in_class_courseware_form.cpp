/*
 * Builds the picker window and carries a chosen file from its three lists to the lesson. A tab
 * click or SelectKind ends in SwitchTab, which shows the page, reloads its list from folder 0 and
 * records the tab that the Use button works on. Use reads the selection from that list, asks first
 * if it would replace courseware in use, and passes the file to the callbacks that are set before
 * closing. Callers open the window through ShowInClassCoursewareForm, then set a callback and
 * select a tab, since until then no list is loaded.
 */
#include "lesson/board/ui/in_class_courseware_form.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "lesson/board/courseware_picker_port.h"
#include "lesson/board/ui/in_class_courseware_content_widget.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/window_registry.h"

namespace {

// Serves as both window class name and id. GetInClassCoursewareForm looks the window up by the
// same pair, so the two overrides and the lookup have to keep using one constant.
constexpr char16_t kWindowName[] = u"InClassCoursewareForm";
constexpr int kLoadingDelayMs = 500;

QPushButton* MakeTab(const QString& text, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName("btn_class_tab");
  button->setFixedSize(100, 30);
  button->setCheckable(true);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

std::u16string U16(const QString& text) { return text.toStdU16String(); }

}  // namespace

InClassCoursewareForm::InClassCoursewareForm(QWidget* parent) : BaseWindow(parent) { BuildForm(); }

InClassCoursewareForm::~InClassCoursewareForm() = default;

std::u16string InClassCoursewareForm::GetWindowClassName() const { return kWindowName; }

std::u16string InClassCoursewareForm::GetWindowId() const { return kWindowName; }

void InClassCoursewareForm::BuildForm() {
  setObjectName("UiInClassCoursewareForm");
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(GetLiteralText("courseware_lib"));

  auto* main = new QWidget(this);
  main->setObjectName("wid_main_background");
  // Leaves a 6 pixel see-through margin on every side of the translucent window: 432 x 527 becomes
  // 420 x 515.
  main->setFixedSize(kWidth - 12, kHeight - 12);
  main->move(6, 6);
  auto* column = new QVBoxLayout(main);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);

  auto* title_bar = new QWidget(main);
  title_bar->setFixedHeight(40);
  auto* title_row = new QHBoxLayout(title_bar);
  auto* title = new QLabel(GetLiteralText("courseware_lib"), title_bar);
  title->setObjectName("lb_text_302");
  title->setFixedHeight(22);
  auto* btn_close = new QPushButton(title_bar);
  btn_close->setObjectName("btn_close_white");
  btn_close->setFixedSize(15, 15);
  btn_close->setCursor(Qt::PointingHandCursor);
  title_row->addWidget(title);
  title_row->addStretch();
  title_row->addWidget(btn_close);
  column->addWidget(title_bar);

  auto* tab_row = new QHBoxLayout();
  tab_row->setSpacing(35);
  tab_row->setContentsMargins(0, 22, 0, 13);
  btn_ppt_ = MakeTab(GetLiteralText("courseware_teach"), main);
  btn_errorbook_ = MakeTab(GetLiteralText("courseware_error"), main);
  btn_videos_ = MakeTab(GetLiteralText("vedio_teach"), main);
  tab_group_ = new QButtonGroup(this);
  tab_group_->setExclusive(true);
  tab_row->addStretch();
  for (QPushButton* tab : {btn_ppt_, btn_errorbook_, btn_videos_}) {
    tab_row->addWidget(tab);
    tab_group_->addButton(tab);
  }
  tab_row->addStretch();
  column->addLayout(tab_row);

  stacked_ = new QStackedWidget(main);
  // The order of this list in the loop below sets the page numbers that SwitchTab is given: PPT 0,
  // error book 1, video 2. They differ from the PickerTab values, where the error book is 0 and
  // PPT is 1.
  ppt_list_ = new InClassCoursewareContentWidget(kLibraryPPT, stacked_);
  error_book_list_ = new InClassCoursewareContentWidget(kLibraryErrorBook, stacked_);
  video_list_ = new InClassCoursewareContentWidget(kLibraryVideo, stacked_);
  for (InClassCoursewareContentWidget* list : {ppt_list_, error_book_list_, video_list_}) {
    auto* page = new QWidget(stacked_);
    auto* page_layout = new QVBoxLayout(page);
    page_layout->addWidget(list);
    stacked_->addWidget(page);
  }
  // Only chooses the visible page. No tab is checked, current_tab_ stays -1 and nothing loads
  // until a tab is selected.
  stacked_->setCurrentIndex(1);
  column->addWidget(stacked_, 1);

  btn_use_ = new QPushButton(GetLiteralText("courseware_use"), main);
  btn_use_->setObjectName("btn_6");
  btn_use_->setFixedSize(140, 55);
  // The button is in no layout; it floats over the bottom of the stacked page. In the 420 x 515
  // panel, x 140 with width 140 centres it, and y 460 with height 55 ends exactly at the lower
  // edge.
  btn_use_->move(140, 460);
  btn_use_->raise();
  btn_use_->setCursor(Qt::PointingHandCursor);
  btn_use_->setEnabled(false);

  // A child of the form created after the main panel, so it stacks above the panel and can cover
  // the lists.
  loading_ = new LoadingPage(this);
  loading_->move(14, 52);
  loading_->setCursor(Qt::PointingHandCursor);
  loading_->SetLoadingText(U16(QObject::tr("COURSEWARE_MAIN_FORM_LOADING")), "lb_text_6");
  loading_->ShowLoading(false, 0, 0, kLoadingDelayMs);
  for (InClassCoursewareContentWidget* list : {ppt_list_, error_book_list_, video_list_}) {
    // The three lists share one loading page, so the latest report decides whether it shows. The
    // lambda captures this, hence the weak wrapper that ties it to the form's lifetime.
    list->SetLoadingCallback(ToWeakCallback(
        [this](bool show) { loading_->ShowLoading(show, 400, 465, kLoadingDelayMs); }));
  }

  // The clicked signal comes from a user's click, not from setChecked. It also comes when the tab
  // is already checked, so clicking the current tab reloads its list.
  connect(btn_ppt_, &QPushButton::clicked, this, &InClassCoursewareForm::SlotSelectedPPT);
  connect(btn_errorbook_, &QPushButton::clicked, this,
          &InClassCoursewareForm::SlotSelectedErrorBook);
  connect(btn_videos_, &QPushButton::clicked, this, &InClassCoursewareForm::SlotSelectedVideo);
  connect(btn_use_, &QPushButton::clicked, this, &InClassCoursewareForm::SlotUseCourseware);
  connect(btn_close, &QPushButton::clicked, this, &QWidget::close);
}

InClassCoursewareContentWidget* InClassCoursewareForm::List(int tab) const {
  switch (tab) {
    case kTabErrorBook:
      return error_book_list_;
    case kTabPPT:
      return ppt_list_;
    case kTabVideo:
      return video_list_;
    default:
      // Reached before the first tab is selected, while current_tab_ is -1; callers have to test
      // for null.
      return nullptr;
  }
}

// The one-to-one and classroom callbacks are stored independently, and setting one does not clear
// the other. The in-use flag is shared, so the later call decides it.
void InClassCoursewareForm::SetOne2OneUseCallback(bool courseware_in_use,
                                                  UseCoursewareCallback callback) {
  courseware_in_use_ = courseware_in_use;
  one2one_callback_ = nullptr;
  one2one_callback_ = std::move(callback);
}

void InClassCoursewareForm::SetClassroomUseCallback(bool courseware_in_use,
                                                    UseCoursewareCallback callback) {
  courseware_in_use_ = courseware_in_use;
  classroom_callback_ = nullptr;
  classroom_callback_ = std::move(callback);
  // Stops clicks on the error book tab; no method of this class enables it again.
  btn_errorbook_->setEnabled(false);
}

void InClassCoursewareForm::SelectKind(int tab) {
  switch (tab) {
    case kTabErrorBook:
      // setChecked moves the mark within the exclusive group but emits no clicked signal, so the
      // slot has to be called directly.
      btn_errorbook_->setChecked(true);
      SlotSelectedErrorBook();
      break;
    case kTabPPT:
      btn_ppt_->setChecked(true);
      SlotSelectedPPT();
      break;
    case kTabVideo:
      btn_videos_->setChecked(true);
      SlotSelectedVideo();
      break;
    default:
      break;
  }
}

void InClassCoursewareForm::SwitchTab(int tab, int page, InClassCoursewareContentWidget* list) {
  stacked_->setCurrentIndex(page);
  list->LoadFirstFolderPage(0);
  list->LoadFirstFilePage(0);
  // Set before UpdateUseButton, which looks up the list through current_tab_ and would otherwise
  // test the tab being left.
  current_tab_ = tab;
  UpdateUseButton();
}

void InClassCoursewareForm::SlotSelectedErrorBook() {
  SwitchTab(kTabErrorBook, 1, error_book_list_);
}

void InClassCoursewareForm::SlotSelectedPPT() { SwitchTab(kTabPPT, 0, ppt_list_); }

void InClassCoursewareForm::SlotSelectedVideo() { SwitchTab(kTabVideo, 2, video_list_); }

void InClassCoursewareForm::UpdateUseButton() {
  InClassCoursewareContentWidget* list = List(current_tab_);
  btn_use_->setEnabled(list != nullptr && list->IsOnFileTile());
}

// Receives presses that child widgets leave unaccepted. A left press tests the current list again;
// any other button disables Use whatever is selected.
void InClassCoursewareForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    UpdateUseButton();
  } else {
    btn_use_->setEnabled(false);
  }
  BaseWindow::mousePressEvent(event);
}

void InClassCoursewareForm::SlotUseCourseware() {
  InClassCoursewareContentWidget* list = List(current_tab_);
  BaseCoursewareInfo info;
  // The selected tile may have left its list since the click that enabled Use.
  if (list == nullptr || !list->GetSelectedCourseware(info)) {
    return;
  }
  std::u16string question;
  // Translates the tab into the kind the callbacks expect, as the numbers differ: kTabPPT is 1 but
  // kUsedPPT is 0. Video keeps this default and an empty question, because the check below never
  // asks for it.
  int kind = kUsedVideo;
  if (current_tab_ == kTabPPT) {
    question = U16(QObject::tr("COURSEWARE_MAIN_FORM_NEW_COURSEWARE_COVER_MSGBOX"));
    kind = kUsedPPT;
  } else if (current_tab_ == kTabErrorBook) {
    question = U16(QObject::tr("COURSEWARE_MAIN_FORM_NEW_ERRORBOOK_COVER_MSGBOX"));
    kind = kUsedErrorBook;
  }
  if (courseware_in_use_ && current_tab_ != kTabVideo) {
    // The file details are copied into the lambda, so the answer applies to the file chosen when
    // Use was clicked, even if the selection changes meanwhile.
    ShowMsgBox(question, ToWeakCallback([this, info, kind](int answer) {
                 OnReplaceConfirmed(answer, info, kind);
               }),
               U16(QObject::tr("COMMON_HINT")), U16(QObject::tr("COMMON_CONFIRM")),
               U16(QObject::tr("COMMON_CANCEL")), false, false);
    return;
  }
  HandOver(info, kind);
}

void InClassCoursewareForm::OnReplaceConfirmed(int answer, const BaseCoursewareInfo& info,
                                               int kind) {
  // Any other answer leaves the picker open, so the teacher can choose another file.
  if (answer == kMsgBoxOk) {
    HandOver(info, kind);
  }
}

void InClassCoursewareForm::HandOver(const BaseCoursewareInfo& info, int kind) {
  // Both callbacks run if both are set, one-to-one first. With neither set, the window just
  // closes.
  if (one2one_callback_) {
    one2one_callback_(info, kind);
  }
  if (classroom_callback_) {
    classroom_callback_(info, kind);
  }
  close();
}

QWidget* GetInClassCoursewareForm() {
  return WindowRegistry::GetInstance().GetWindow(kWindowName, kWindowName);
}

QWidget* ShowInClassCoursewareForm() {
  // An open window is returned before the port is checked, and it keeps its tab, selection and
  // callbacks until the caller sets new ones.
  if (QWidget* open = GetInClassCoursewareForm()) {
    open->activateWindow();
    return open;
  }
  if (!GetCoursewarePickerPort().IsFilled()) {
    return nullptr;
  }
  auto* form = new InClassCoursewareForm();
  form->Create();
  form->show();
  return form;
}
