/*
 * Runs the page of one class course: its facts, price, lesson list, QR code and the buttons that
 * enter, end or cancel. LoadCourseDetail empties the page, notes the id in requested_id_ and asks
 * the shared manager; the matching answer goes to FillDetail, which copies it to course_ and then
 * asks for the QR code. Later actions work from course_ and mostly check it through Shows, because
 * the manager's signals can also bring answers for other courses. A successful cancel or end loads
 * the course again instead of patching the page. Widgets are looked up by name, so building and
 * naming must come before connecting.
 */
#include "class_course/ui/class_detail_form.h"

#include <QBitmap>
#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cmath>

#include "call/ui/call_window.h"
#include "class_course/class_course_manager.h"
#include "class_course/ui/boxes/cancel_tip_box.h"
#include "class_course/ui/boxes/child_course_item.h"
#include "class_course/ui/boxes/class_student_list_info.h"
#include "class_course/ui/boxes/income_list_box.h"
#include "class_course/ui/boxes/lesson_time_text.h"
#include "class_course/ui/boxes/stu_list_box.h"
#include "classroom/classroom_start_up.h"
#include "foundation/literal_text.h"
#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/qr_code_renderer.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/text_measure.h"
#include "foundation/widgets/widget_effects.h"
#include "lesson/window/ui/class_online_window_interface.h"
#include "service/current_user_info.h"
#include "shell/agreement/service_agreement_form_ex.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"

namespace {

constexpr char kDetailLogSource[] = "src\\class_detail_form";

QString DetailWide(const std::u16string& text) { return QString::fromStdU16String(text); }

void ShowDetailFailure(const std::u16string& message) { ShowTimedMsgBox(message, u"提示", 3); }

std::u16string DetailPrice(double amount) {
  return FormatWString(GetLiteralTextW("imb_2yuan"), amount);
}

// Does nothing while there is no main window, so the page does not depend on one to load a course.
void ShowDetailLoading(bool show) {
  if (MainWindow* window = GetMainWindow()) {
    window->ShowLoadingPage(show);
  }
}

// SlotEnterClassroom goes through these two callables instead of asking the windows itself. A
// lesson counts as open as soon as either the call window or the online class window exists.
ClassDetailForm::Ports DefaultDetailPorts() {
  ClassDetailForm::Ports ports;
  ports.isLessonOpen = [] { return GetCallWindow() != nullptr || GetClassOnlineWindow() != nullptr; };
  ports.enterRoom = &EnterClassroom;
  return ports;
}

}  // namespace

// The order matters: ConnectSignals finds its buttons in named_, which BuildForm fills. The other
// way round, every Button call would return null.
ClassDetailForm::ClassDetailForm(QWidget* parent) : QWidget(parent), ports_(DefaultDetailPorts()) {
  BuildForm();
  ConnectSignals();
}

ClassDetailForm::~ClassDetailForm() = default;

// Returns null for a name that was not registered. The fill and reset code uses the result without
// a check, so a name must be given in one of the Build methods before it is used there.
QWidget* ClassDetailForm::Child(const char* name) const {
  const auto found = named_.find(name);
  return found != named_.end() ? found->second : nullptr;
}

// Widgets are made under their form names; each then takes the shared style
// name that the style sheets select, and the page keeps them by form name.
void ClassDetailForm::NameWidgets() {
  // This finds only widgets already hanging under the page. The map is needed because the restyle
  // replaces the object name: btn_enter and btn_income both end up as btn_33 and could no longer
  // be told apart by it. A name already in the map is skipped, so the first widget found with it
  // is kept.
  for (QWidget* widget : findChildren<QWidget*>()) {
    const QString form_name = widget->objectName();
    if (form_name.isEmpty() || named_.count(form_name.toStdString()) != 0) {
      continue;
    }
    named_[form_name.toStdString()] = widget;
    const QString style = widget->property("styleName").toString();
    if (!style.isEmpty()) {
      SetObjectNameAndRefresh(widget, style);
    }
  }
}

QLabel* ClassDetailForm::Label(const char* name) const { return qobject_cast<QLabel*>(Child(name)); }

QPushButton* ClassDetailForm::Button(const char* name) const {
  return qobject_cast<QPushButton*>(Child(name));
}

void ClassDetailForm::BuildForm() {
  resize(651, 641);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  scroll_area_ = new QScrollArea;
  scroll_area_->setFrameShape(QFrame::NoFrame);
  scroll_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  scroll_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The contents follow the viewport's width but do not shrink below their minimum. The 792 pixel
  // bars plus side margins of 17 and 15 need 824 pixels; with the horizontal bar off, a narrower
  // page cuts off the right side.
  scroll_area_->setWidgetResizable(true);
  outer->addWidget(scroll_area_);
  auto* contents = new QWidget;
  SetObjectNameAndRefresh(contents, "wid_main_background");
  auto* column = new QVBoxLayout(contents);
  column->setContentsMargins(0, 0, 0, 0);
  auto* block = new QVBoxLayout;
  block->setContentsMargins(17, 15, 15, 9);
  block->addWidget(BuildTipBar());
  block->addWidget(BuildBaseInfo());
  auto* frames = new QHBoxLayout;
  frames->addWidget(BuildCourseFrame());
  frames->addWidget(BuildPriceFrame());
  frames->addWidget(BuildCountFrame());
  block->addLayout(frames);
  column->addLayout(block);
  column->addWidget(BuildTabs());
  column->addWidget(BuildPages());
  column->addStretch();
  // Puts the contents, and with them the parts built above, under this page. NameWidgets searches
  // the page's children and would miss them before this call.
  scroll_area_->setWidget(contents);
  NameWidgets();
  // The page starts with the plain price column; FillPrice brings in these four labels when there
  // is a group price.
  for (const char* name :
       {"lb_title_price_single", "lb_single_price", "lb_title_price_group", "lb_group_price"}) {
    Child(name)->hide();
  }
  SetObjectNameAndRefresh(scroll_area_->verticalScrollBar(), "main_bar");
  scroll_area_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  for (const char* name : {"btn_close_tip", "btn_cancel_tip", "btn_description", "btn_end",
                           "btn_enter", "btn_income", "btn_outline", "btn_rules", "btn_stu_list",
                           "btn_enter_continue"}) {
    Button(name)->setCursor(Qt::PointingHandCursor);
  }
  for (const char* name : {"fr_tip", "fr_base_info", "fr_course", "frame", "fr_count", "fr_price"}) {
    ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), Child(name));
  }
}

namespace {

// Widgets are made without a parent; the layout or container they are put in takes them over. The
// style waits in a property so that the object name can hold the form name until NameWidgets has
// registered it. With a null style the form name stays as the object name.
template <typename T>
T* DetailWidget(const char* name, const char* style = nullptr) {
  auto* widget = new T;
  widget->setObjectName(QString::fromLatin1(name));
  if (style != nullptr) {
    widget->setProperty("styleName", QString::fromLatin1(style));
  }
  return widget;
}

QLabel* DetailLabel(const char* name, const char* style, const char* text = "") {
  auto* label = DetailWidget<QLabel>(name, style);
  label->setText(QString::fromUtf8(text));
  return label;
}

// A default QSize is (-1, -1) and not valid, so such a button keeps its natural size, as btn_rules
// does; a valid size is fixed.
QPushButton* DetailButton(const char* name, const char* style, const char* text, QSize size) {
  auto* button = DetailWidget<QPushButton>(name, style);
  button->setText(QString::fromUtf8(text));
  if (size.isValid()) {
    button->setFixedSize(size);
  }
  return button;
}

QLabel* DetailIcon(const char* name, const char* style, QSize size) {
  QLabel* icon = DetailLabel(name, style);
  icon->setFixedSize(size);
  return icon;
}

QFrame* DetailFrame(const char* name) {
  auto* frame = DetailWidget<QFrame>(name, "fr_1");
  frame->setFrameShape(QFrame::StyledPanel);
  return frame;
}

}  // namespace

// The text is left empty here: ResetDetail and FillDetail set it, and ShowCoursePhase replaces it
// for a cancelled course.
QWidget* ClassDetailForm::BuildTipBar() {
  QFrame* tip = DetailWidget<QFrame>("fr_tip", "fr_17");
  tip->setFixedSize(792, 40);
  auto* row = new QHBoxLayout(tip);
  row->addWidget(DetailLabel("lb_text_tip", "lb_text_308"));
  row->addStretch();
  row->addWidget(DetailButton("btn_close_tip", "btn_classcourse_close_tip", "", QSize(15, 15)));
  return tip;
}

QWidget* ClassDetailForm::BuildBaseInfo() {
  QFrame* base = DetailFrame("fr_base_info");
  base->setFixedSize(792, 150);
  auto* row = new QHBoxLayout(base);
  QFrame* teacher = DetailWidget<QFrame>("fr_tea_info");
  teacher->setFixedWidth(130);
  auto* teacher_column = new QVBoxLayout(teacher);
  head_ = new CustomHeadFormEx(60, 60);
  head_->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  head_->SetShadowImage(u"res/images/image_head/homepage_shadow.png", 3, 2, 3, 4);
  head_->SetBorderPen(2, Qt::white);
  // Portrait, name and gender are those of the current user, read while the page is built; loading
  // a course does not touch them.
  head_->LoadHeadImageWithCallback(GetAppDataDir(), CurrentUserInfo::GetInstance().GetPortraitUrl(),
                                   nullptr);
  teacher_column->addWidget(head_, 0, Qt::AlignHCenter);
  auto* name_row = new QHBoxLayout;
  QLabel* name = DetailLabel("lb_tea_name", "lb_text_421");
  name->setText(ElideTextToWidth(CurrentUserInfo::GetInstance().GetName(), 0, 14, 104, false));
  name_row->addWidget(name);
  // Gender "0" gives the male icon; any other value, an empty one included, gives the female icon.
  const bool male = CurrentUserInfo::GetInstance().GetGender() == "0";
  name_row->addWidget(
      DetailIcon("lb_gender_icon", male ? "lb_icon_male" : "lb_icon_female", QSize(13, 13)));
  teacher_column->addLayout(name_row);
  row->addWidget(teacher);

  auto* course = new QVBoxLayout;
  auto* title_row = new QHBoxLayout;
  title_row->addWidget(DetailLabel("lb_course_title", "lb_text_19"));
  title_row->addWidget(DetailButton("btn_cancel_tip", "btn_hint", "", QSize(20, 20)));
  title_row->addStretch();
  course->addLayout(title_row);
  auto* time_row = new QHBoxLayout;
  time_row->addWidget(DetailIcon("lb_time_icon", "lb_classcourse_icon_time", QSize(16, 16)));
  QLabel* period = DetailLabel("lb_course_time_2", "lb_text_48");
  period->setFixedWidth(320);
  time_row->addWidget(period);
  time_row->addStretch();
  course->addLayout(time_row);
  auto* info = new QGridLayout;
  info->addWidget(DetailIcon("lb_course_icon", "lb_classcourse_icon_info", QSize(16, 16)), 0, 0);
  info->addWidget(DetailLabel("lb_course_info", "lb_text_406"), 0, 1);
  QLabel* gap = DetailLabel("label", nullptr);
  gap->setFixedWidth(20);
  info->addWidget(gap, 0, 2);
  info->addWidget(DetailIcon("lb_grade_icon", "lb_classcourse_icon_grade", QSize(16, 16)), 0, 3);
  QLabel* grade = DetailLabel("lb_grade", "lb_text_48");
  grade->setFixedWidth(70);
  info->addWidget(grade, 0, 4);
  info->addWidget(
      DetailIcon("lb_book_version_icon", "lb_classcourse_icon_bookversion", QSize(16, 16)), 0, 5);
  info->addWidget(DetailLabel("lb_book_version", "lb_text_48"), 0, 6);
  // Column 7 holds nothing and takes the spare width, which keeps columns 0 to 6 together on the
  // left.
  info->setColumnStretch(7, 1);
  course->addLayout(info);
  row->addLayout(course, 1);

  auto* invite = new QVBoxLayout;
  QLabel* qrcode = DetailLabel("lb_qrcode", nullptr);
  qrcode->setFixedSize(100, 100);
  invite->addWidget(qrcode, 0, Qt::AlignHCenter);
  invite->addWidget(DetailLabel("lb_text_invite", "lb_text_38", "邀请学生来上课"), 0,
                    Qt::AlignHCenter);
  row->addLayout(invite);
  return base;
}

// All three buttons are built here and UpdateLessonButtons picks between them: btn_enter alone, or
// btn_enter_continue together with btn_end. ShowCoursePhase replaces the end text before it shows
// that label.
QWidget* ClassDetailForm::BuildCourseFrame() {
  QFrame* frame = DetailFrame("fr_course");
  frame->setFixedHeight(140);
  auto* column = new QVBoxLayout(frame);
  auto* state_row = new QHBoxLayout;
  state_row->addWidget(DetailIcon("lb_icon", "lb_classcourse_clock_icon", QSize(16, 17)));
  state_row->addWidget(DetailLabel("lb_course_count", "lb_text_305"));
  state_row->addStretch();
  column->addLayout(state_row);
  column->addWidget(DetailLabel("lb_child_title", "lb_text_38"));
  column->addWidget(DetailLabel("lb_course_time", "lb_text_306"));
  column->addWidget(DetailLabel("lb_text_end", "lb_text_305", "课程已全部结束"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(DetailButton("btn_enter", "btn_33", "进入教室", QSize(116, 38)));
  buttons->addWidget(
      DetailButton("btn_enter_continue", "btn_32", "进入教室，继续上课", QSize(146, 38)));
  buttons->addWidget(DetailButton("btn_end", "btn_34", "完成本讲，领取课酬", QSize(146, 38)));
  buttons->addStretch();
  column->addLayout(buttons);
  return frame;
}

QWidget* ClassDetailForm::BuildPriceFrame() {
  QFrame* frame = DetailFrame("fr_price");
  frame->setFixedSize(kPriceWidth, 140);
  auto* column = new QVBoxLayout(frame);
  // Column 0 is the plain price, columns 1 and 2 the single and group prices. FillPrice shows one
  // set or the other; hidden widgets take no room in a layout, so the grid need not be rebuilt.
  auto* grid = new QGridLayout;
  QWidget* title = DetailWidget<QWidget>("widget");
  auto* title_row = new QHBoxLayout(title);
  title_row->setContentsMargins(0, 0, 0, 0);
  title_row->addWidget(DetailIcon("lb_price_icon", "lb_classcourse_icon_price", QSize(14, 14)));
  title_row->addWidget(DetailLabel("lb_title_price", nullptr, "课程价格"));
  grid->addWidget(title, 0, 0);
  grid->addWidget(DetailLabel("lb_title_price_single", nullptr, "单独购买"), 0, 1);
  grid->addWidget(DetailLabel("lb_title_price_group", nullptr, "拼团优惠价"), 0, 2);
  grid->addWidget(DetailLabel("lb_price", nullptr), 1, 0);
  grid->addWidget(DetailLabel("lb_single_price", "lb_text_307"), 1, 1);
  grid->addWidget(DetailLabel("lb_group_price", "lb_text_318"), 1, 2);
  column->addLayout(grid);
  column->addWidget(DetailButton("btn_income", "btn_33", "收入明细", QSize(116, 38)), 0,
                    Qt::AlignHCenter);
  return frame;
}

QWidget* ClassDetailForm::BuildCountFrame() {
  QFrame* frame = DetailFrame("fr_count");
  frame->setFixedSize(200, 140);
  auto* column = new QVBoxLayout(frame);
  auto* title_row = new QHBoxLayout;
  title_row->addWidget(DetailIcon("lb_count_icon", "lb_classcourse_icon_stu_count", QSize(16, 14)));
  title_row->addWidget(DetailLabel("lb_title_count", nullptr, "购买人数"));
  title_row->addStretch();
  column->addLayout(title_row);
  column->addWidget(DetailLabel("lb_buy_count", "lb_text_318"));
  column->addWidget(DetailButton("btn_stu_list", "btn_33", "学员列表", QSize(116, 38)), 0,
                    Qt::AlignHCenter);
  return frame;
}

QWidget* ClassDetailForm::BuildTabs() {
  auto* tabs = new QWidget;
  auto* row = new QHBoxLayout(tabs);
  row->setContentsMargins(24, 0, 36, 0);
  QPushButton* outline = DetailButton("btn_outline", "btn_class_tab", "课程大纲", QSize(104, 30));
  QPushButton* description =
      DetailButton("btn_description", "btn_class_tab", "课程描述", QSize(104, 30));
  outline->setCheckable(true);
  description->setCheckable(true);
  // Checked before ConnectSignals runs, so no slot reacts; BuildPages selects the outline page
  // itself to match.
  outline->setChecked(true);
  row->addWidget(outline);
  row->addWidget(description);
  row->addStretch();
  QPushButton* rules = DetailButton("btn_rules", "btn_text_17", "课酬规则？", QSize());
  rules->setStyleSheet("QPushButton{font-size:16px}");
  row->addWidget(rules);
  tabs_ = new QButtonGroup(this);
  tabs_->setExclusive(true);
  tabs_->addButton(outline);
  tabs_->addButton(description);
  return tabs;
}

QWidget* ClassDetailForm::BuildPages() {
  pages_ = DetailWidget<QStackedWidget>("stackedWidget");
  outline_ = DetailWidget<QWidget>("wid_outline");
  rows_ = new FlowLayout(-1, -1, -1);
  rows_->setContentsMargins(9, 0, 0, 0);
  rows_->SetVerticalSpacing(0);
  outline_->setLayout(rows_);
  // The height is managed by hand: zero while there are no lessons, then set by FillDetail from
  // the number of rows.
  outline_->setFixedHeight(0);
  // The outline must stay page 0 and the description page 1, since SlotShowDescription switches by
  // index.
  pages_->addWidget(outline_);
  QWidget* description_page = DetailWidget<QWidget>("wid_description");
  auto* margins = new QVBoxLayout(description_page);
  margins->setContentsMargins(17, 6, 15, 6);
  QFrame* frame = DetailFrame("frame");
  auto* inner = new QVBoxLayout(frame);
  inner->setContentsMargins(36, 26, 36, 0);
  description_ = DetailWidget<QTextEdit>("tx_description", "tx_3");
  description_->setReadOnly(true);
  description_->setFrameShape(QFrame::NoFrame);
  description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  description_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  inner->addWidget(description_);
  margins->addWidget(frame);
  pages_->addWidget(description_page);
  pages_->setCurrentIndex(0);
  return pages_;
}

void ClassDetailForm::ConnectSignals() {
  // One manager serves all its listeners, so a result signal reaches this page whoever asked. The
  // slots compare the id they get with requested_id_ or course_ before they change the page.
  ClassCourseManager* manager = ClassCourseManager::GetInstance();
  connect(Button("btn_enter"), &QPushButton::clicked, this, &ClassDetailForm::SlotEnterClassroom);
  connect(Button("btn_enter_continue"), &QPushButton::clicked, this,
          &ClassDetailForm::SlotEnterClassroom);
  connect(Button("btn_stu_list"), &QPushButton::clicked, this, &ClassDetailForm::SlotShowStuList);
  connect(Button("btn_income"), &QPushButton::clicked, this, &ClassDetailForm::SlotShowIncomeList);
  connect(manager, &ClassCourseManager::SignalGetClassCourseDetailInfoEnd, this,
          &ClassDetailForm::SlotGetClassDetailInfoEnd);
  connect(Button("btn_outline"), &QPushButton::toggled, this, &ClassDetailForm::SlotShowOutline);
  connect(Button("btn_description"), &QPushButton::toggled, this,
          &ClassDetailForm::SlotShowDescription);
  connect(Button("btn_cancel_tip"), &QPushButton::clicked, this,
          &ClassDetailForm::SlotShowCancelTip);
  connect(Button("btn_end"), &QPushButton::clicked, this, &ClassDetailForm::SlotEndCourse);
  connect(Button("btn_rules"), &QPushButton::clicked, this, &ClassDetailForm::SlotShowClassRules);
  connect(Button("btn_close_tip"), &QPushButton::clicked, this, &ClassDetailForm::SlotCloseTip);
  connect(manager, &ClassCourseManager::SignalGetClassCourseQRCodeEnd, this,
          &ClassDetailForm::SlotGetClassCourseQRCodeEnd);
  connect(manager, &ClassCourseManager::SignalCancelClassEnd, this,
          &ClassDetailForm::SlotCancelClassEnd);
  connect(manager, &ClassCourseManager::SignalEndCourseResult, this,
          &ClassDetailForm::SlotEndCourseResult);
}

// The id is taken by value because SlotEndCourseResult passes course_.courseId and ResetDetail
// overwrites course_; through a reference the id would be lost before the request.
void ClassDetailForm::LoadCourseDetail(std::string courseId) {
  ResetDetail();
  // Set before the request, so the answer can be matched however soon it comes. From here on, an
  // answer for a different course asked for earlier no longer matches.
  requested_id_ = std::move(courseId);
  ShowDetailLoading(true);
  ClassCourseManager::GetInstance()->GetClassCourseDetailInfo(requested_id_);
}

void ClassDetailForm::ResetDetail() {
  Child("fr_tip")->show();
  // Through the exclusive group and the toggled slot, this also brings back the outline page if
  // the description was open.
  Button("btn_outline")->setChecked(true);
  // Rows leave the layout at once but are deleted when control is back in the event loop, so a row
  // still handling an event is not destroyed in the middle of it.
  for (ChildCourseItem* row : outline_->findChildren<ChildCourseItem*>()) {
    rows_->removeWidget(row);
    row->deleteLater();
  }
  Label("lb_qrcode")->clear();
  // Until its own detail arrives, nothing of the course shown before may stand
  // for the one asked for: a failed load would show it under the wrong course.
  for (const char* name : {"lb_course_title", "lb_course_time_2", "lb_course_info", "lb_grade",
                           "lb_book_version", "lb_price", "lb_single_price", "lb_group_price",
                           "lb_buy_count", "lb_child_title", "lb_course_time"}) {
    Label(name)->clear();
  }
  description_->clear();
  Label("lb_text_tip")->setText(GetLiteralText("buy_classroom_tip"));
  // Hiding fr_course takes everything inside it out of sight, so btn_enter needs no entry here.
  // FillDetail and its helpers show again what the new course calls for.
  for (const char* name :
       {"btn_end", "btn_enter_continue", "lb_text_end", "fr_course", "btn_cancel_tip"}) {
    Child(name)->hide();
  }
  // A default record makes Shows false for every id, so late QR answers and the buttons guarded by
  // it have no effect until the new detail is in.
  course_ = ClassCourseDetailInfo();
}

// True for the course whose detail is on the page. The second test rules out a record's default
// id, so an empty page matches nothing. Called with course_.courseId itself, as SlotEnterClassroom
// does, it simply asks whether a course is loaded.
bool ClassDetailForm::Shows(const std::string& courseId) const {
  return courseId == course_.courseId && courseId != ClassCourseDetailInfo().courseId;
}

void ClassDetailForm::SlotGetClassDetailInfoEnd(int code, std::u16string message,
                                                const ClassCourseDetailInfo& info) {
  // An answer for a course opened before the current one is late: the page
  // waits for its own.
  if (info.courseId != requested_id_) {
    return;
  }
  // Comes after the id check, so a late answer for another course cannot take the loading page
  // away early. On failure the page stays as ResetDetail left it, with course_ at its default.
  ShowDetailLoading(false);
  if (code != 0) {
    ShowDetailFailure(message);
    return;
  }
  FillDetail(info);
}

void ClassDetailForm::FillDetail(const ClassCourseDetailInfo& info) {
  // Stored first, because UpdateLessonButtons reads course_.currentItem and RequestQrCode reads
  // course_.courseId.
  course_ = info;
  Label("lb_course_time_2")->setText(DetailWide(info.timeDesc));
  // With maxStu 30 and cntOfItem 12 the label reads 30, the first literal, 12, the second literal,
  // with no spaces added.
  Label("lb_course_info")
      ->setText(QString::number(info.maxStu) + GetLiteralText("course_total") +
                QString::number(info.cntOfItem) + GetLiteralText("course_time"));
  Label("lb_text_tip")->setText(GetLiteralText("buy_classroom_tip"));
  Label("lb_grade")->setText(DetailWide(info.grade));
  Label("lb_book_version")->setText(DetailWide(info.bookVersion));
  Label("lb_course_count")->setText(QString::number(info.enrollCount));
  Label("lb_course_title")->setText(DetailWide(info.title));
  Label("lb_buy_count")->setText(QString::number(info.enrollCount) + GetLiteralText("people"));
  FillPrice(info);
  description_->setPlainText(DetailWide(info.description));
  Child("btn_cancel_tip")->setVisible(info.cancel);
  Child("fr_course")->show();
  Child("fr_tip")->show();
  // The current lesson goes before the next one, and an empty id means there is none. With both
  // empty the lesson frame is hidden.
  const ClassCourseItemInfo* lesson = !info.currentItem.id.empty() ? &info.currentItem
                                      : !info.nextItem.id.empty()  ? &info.nextItem
                                                                   : nullptr;
  if (lesson != nullptr) {
    UpdateLessonButtons(!info.lessonId.empty());
    ShowCurrentLesson(*lesson);
  } else {
    Child("fr_course")->hide();
  }
  // Must follow UpdateLessonButtons, which shows the enter and end buttons by lessonId alone; for
  // an ended or cancelled course this call hides them again. It must also follow the lines that
  // set the tip text and btn_cancel_tip, because it overrides both when the course is cancelled.
  ShowCoursePhase(info.phase);
  // Rows are added to those already there, so the list has to be emptied by ResetDetail before a
  // course is filled in.
  for (const ClassCourseItemInfo& row : info.itemList) {
    AddLessonRow(row);
  }
  outline_->setFixedHeight(kRowHeight * static_cast<int>(info.itemList.size()));
  RequestQrCode();
}

void ClassDetailForm::FillPrice(const ClassCourseDetailInfo& info) {
  const std::u16string price = DetailPrice(info.price);
  const double discount = info.discount;
  // The discount is a factor, and both 0 and 1 mean there is no group price; the margin of 1e-6
  // absorbs rounding in the double. With price 200 and discount 0.8 the single price is 200 and
  // the group price 160. With discount 1 the plain lb_price shows 200.
  const bool group = std::fabs(discount - 1.0) > 1e-6 && discount > 1e-6;
  Child("widget")->setVisible(!group);
  for (const char* name :
       {"lb_title_price_single", "lb_single_price", "lb_title_price_group", "lb_group_price"}) {
    Child(name)->setVisible(group);
  }
  Child("lb_price")->setVisible(!group);
  if (group) {
    Label("lb_single_price")->setText(DetailWide(price));
    Label("lb_group_price")->setText(DetailWide(DetailPrice(info.price * discount)));
  } else {
    Label("lb_price")->setText(DetailWide(price));
  }
  Child("fr_price")->setFixedWidth(group ? kGroupPriceWidth : kPriceWidth);
}

// Any phase other than "end" and "cancel" shows the lesson's title and time and leaves the buttons
// as UpdateLessonButtons set them. Those two phases hide all of that in favour of a closing text,
// and a cancelled course repeats the text in the tip bar and loses its cancel hint.
void ClassDetailForm::ShowCoursePhase(const std::string& phase) {
  const bool over = phase == "end";
  const bool cancelled = phase == "cancel";
  if (!over && !cancelled) {
    Child("lb_child_title")->show();
    Child("lb_course_time")->show();
    Child("lb_text_end")->hide();
    return;
  }
  for (const char* name :
       {"lb_child_title", "lb_course_time", "btn_enter", "btn_enter_continue", "btn_end"}) {
    Child(name)->hide();
  }
  const QString text = over ? GetLiteralText("course_over") : GetLiteralText("classroom_cancel");
  Label("lb_text_end")->setText(text);
  Child("lb_text_end")->show();
  if (cancelled) {
    Label("lb_text_tip")->setText(text);
    Child("fr_tip")->show();
    Child("btn_cancel_tip")->hide();
  }
}

// hasLesson comes from the course's lessonId, while the wording comes from the current item's
// phase, so course_ must be set before the call. With a lesson the teacher can go on with it or
// end it; without one there is just the plain enter button.
void ClassDetailForm::UpdateLessonButtons(bool hasLesson) {
  if (hasLesson) {
    const std::string& phase = course_.currentItem.phase;
    if (phase == "in_use") {
      Label("lb_course_count")->setText(GetLiteralText("state_classing"));
    } else if (phase == "out_use") {
      Label("lb_course_count")->setText(GetLiteralText("current_class"));
    }
  } else {
    Label("lb_course_count")->setText(GetLiteralText("next_class"));
  }
  Child("btn_enter_continue")->setVisible(hasLesson);
  Child("btn_enter")->setVisible(!hasLesson);
  Child("btn_end")->setVisible(hasLesson);
}

void ClassDetailForm::ShowCurrentLesson(const ClassCourseItemInfo& lesson) {
  if (lesson.id.empty()) {
    Child("fr_course")->hide();
    return;
  }
  Label("lb_child_title")->setText(DetailWide(lesson.title));
  Label("lb_course_time")->setText(DetailWide(LessonTimeText(lesson.startTime, lesson.endTime)));
  Child("fr_course")->show();
}

void ClassDetailForm::AddLessonRow(const ClassCourseItemInfo& lesson) {
  // Made without a parent: adding it to the layout installed on outline_ makes it a child of
  // outline_, which is where ResetDetail looks for the rows to delete.
  auto* row = new ChildCourseItem;
  row->SetCourseItem(lesson);
  rows_->addWidget(row);
}

// Called at the end of FillDetail, when course_ is already set, so that the answer can pass the
// Shows test in its slot.
void ClassDetailForm::RequestQrCode() {
  ClassCourseManager::GetInstance()->GetClassCourseQRCode(course_.courseId);
}

// On a switch the tab being left also emits toggled, with false. Ignoring that means the order of
// the two signals does not matter.
void ClassDetailForm::SlotShowOutline(bool on) {
  if (on) {
    pages_->setCurrentWidget(outline_);
  }
}

void ClassDetailForm::SlotShowDescription(bool on) {
  if (on) {
    pages_->setCurrentIndex(1);
  }
}

void ClassDetailForm::SlotGetClassCourseQRCodeEnd(int code, std::u16string message,
                                                  std::string courseId, std::string qrText) {
  // The list's QR box asks through the same manager; only this course's code
  // belongs here.
  if (!Shows(courseId)) {
    return;
  }
  if (code != 0) {
    ShowDetailFailure(message);
    return;
  }
  QImage image;
  // Content that cannot be rendered leaves the label as it was, without a message.
  if (!QrCodeRenderer().RenderToImage(qrText, image)) {
    return;
  }
  QLabel* qrcode = Label("lb_qrcode");
  // The 100 pixel label gives the code up to 98 pixels. Scaling without smoothing keeps its edges
  // sharp for the one-bit picture.
  const QImage scaled = image.scaled(qrcode->width() - 2, qrcode->height() - 2,
                                     Qt::KeepAspectRatio, Qt::FastTransformation);
  qrcode->setPixmap(QBitmap::fromImage(scaled, Qt::AutoColor));
}

void ClassDetailForm::SlotEnterClassroom() {
  // An open call or lesson stops the entry with a message before the course is looked at. Each
  // port is tested before use: an unset isLessonOpen counts as no lesson open, and an unset
  // enterRoom makes the click do nothing.
  if (ports_.isLessonOpen && ports_.isLessonOpen()) {
    ShowDetailFailure(GetLiteralTextW("current_call_progress_close_current"));
    return;
  }
  if (ports_.enterRoom && Shows(course_.courseId)) {
    ports_.enterRoom(course_.roomId, course_.courseId);
  }
}

// Boxes over the main window open only while it exists; they are the
// course shown, never one still loading.
void ClassDetailForm::SlotShowStuList() {
  if (Shows(course_.courseId)) {
    StuListBox::Open({course_.teamId, course_.title, course_.enrollCount, course_.courseId});
  }
}

void ClassDetailForm::SlotShowIncomeList() {
  if (Shows(course_.courseId)) {
    IncomeListBox::Open(course_.courseId);
  }
}

void ClassDetailForm::SlotShowCancelTip() {
  auto* box = new CancelTipBox(this);
  // Each click makes a new box and this attribute deletes it on close; without it, closed boxes
  // would pile up as children of the page.
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &CancelTipBox::SignalCancelClass, this, &ClassDetailForm::SlotCancelClass);
  QWidget* hint = Child("btn_cancel_tip");
  // The hint button lies in nested widgets inside the scroll area, so its corner is mapped to the
  // page and then to the screen on each click, which allows for scrolling. A hint at (500, 200) on
  // the screen gives the box position (340, 278).
  const QPoint at = mapToGlobal(hint->parentWidget()->mapTo(this, hint->pos()));
  box->move(at + QPoint(-160, 78));
  box->show();
}

void ClassDetailForm::SlotCancelClass() {
  // The confirmation names the course shown now; it acts only while that
  // course is still the one on the page.
  const std::string courseId = course_.courseId;
  ShowMsgConfirmBox(GetLiteralTextW("sure_want_cancel_class"),
                    ToWeakCallback([this, courseId](int result) {
                      OnCancelConfirmed(courseId, result);
                    }),
                    GetLiteralTextW("cancel"), GetLiteralTextW("confirm"),
                    GetLiteralTextW("cancel"), true, GetMainWindow());
}

// Result 0 goes on to cancel; every other result is dropped. Shows is asked here because another
// course may have been loaded while the question was open.
void ClassDetailForm::OnCancelConfirmed(const std::string& courseId, int result) {
  if (result == 0 && Shows(courseId)) {
    ClassCourseManager::GetInstance()->CancelClass(courseId);
  }
}

void ClassDetailForm::SlotCancelClassEnd(int code, std::u16string message, std::string courseId) {
  // A failure is shown whichever course it belongs to. The reload is tied to the course on the
  // page, since loading any other would replace what the teacher is looking at.
  if (code != 0) {
    ShowDetailFailure(message);
    return;
  }
  if (Shows(courseId)) {
    LoadCourseDetail(courseId);
  }
}

void ClassDetailForm::SlotEndCourse() {
  LogLine(kDetailLogSource, __LINE__)
      .SetLevel(LV_INF)
      .Pattern(u"ClassDetailForm::SlotEndCourse User Clicked Btn End.lesson_id:{0}")
      .AppendString(course_.lessonId);
  auto* confirm = new ConfirmationPopUpForm(nullptr);
  confirm->SetTitle(GetLiteralTextW("get_rewards"));
  confirm->SetHeadline(GetLiteralTextW("if_confirm") + course_.currentItem.title +
                       GetLiteralTextW("teaching_content_over"));
  confirm->ShowTextPage();
  confirm->HideContent();
  confirm->SetRightButtonText(GetLiteralTextW("get_rewards"));
  // Both ids are copied now because the callback runs later, when course_ may hold another course
  // or another lesson.
  const std::string courseId = course_.courseId;
  const std::string lessonId = course_.lessonId;
  confirm->SetRightButtonCallback(ToWeakCallback(
      [this, courseId, lessonId] { OnEndCourseConfirmed(courseId, lessonId); }));
  confirm->SetLeftButtonText(GetLiteralTextW("no_finish"));
  confirm->show();
}

void ClassDetailForm::OnEndCourseConfirmed(const std::string& courseId,
                                           const std::string& lessonId) {
  // Course and lesson must both still be the ones the teacher confirmed, as the same course can be
  // reloaded with a different lesson. The empty test is needed because two empty ids compare equal
  // and would send EndCourse without a lesson.
  if (!Shows(courseId) || lessonId != course_.lessonId || lessonId.empty()) {
    return;
  }
  LogLine(kDetailLogSource, __LINE__)
      .SetLevel(LV_INF)
      .Pattern(u"ClassDetailForm::SlotEndCourse User Try To Get Classroom Paied.lesson_id:{0}")
      .AppendString(lessonId);
  ClassCourseManager::GetInstance()->EndCourse(lessonId);
}

void ClassDetailForm::SlotEndCourseResult(int code, std::u16string message, std::string lessonId) {
  // This answer carries a lesson id and no course id, so the lesson decides whether it belongs
  // here. An empty id is refused first, or it would match a course that has no lesson.
  if (lessonId.empty() || lessonId != course_.lessonId) {
    return;
  }
  if (code != 0) {
    ShowDetailFailure(message);
    return;
  }
  // Loads the course afresh, so that the lesson, the buttons and the phase come from a new answer
  // instead of being worked out here.
  LoadCourseDetail(course_.courseId);
}

void ClassDetailForm::SlotShowClassRules() {
  ServiceAgreementFormEx::ShowServiceAgreement(
      GetLiteralTextW("class_pay_rule"), ClassCourseManager::GetInstance()->GetPaymentRulesUrl());
}

// The choice is not stored: ResetDetail and FillDetail both show the bar again, so it comes back
// with the next load.
void ClassDetailForm::SlotCloseTip() { Child("fr_tip")->hide(); }
