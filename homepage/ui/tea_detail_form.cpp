/*
 * Shows a teacher's header, profile, success cases and appraisals on three tabs under one loading
 * page. Reload clears the lists and sends two requests through HomepageManager; the replies come
 * back as signals and fill the widgets. The teacher's details arrive in one reply, while
 * appraisals come page by page, the next one asked for when the list is scrolled to its end.
 * appraise_page_ and request_running_ carry that paging from one reply to the next. The
 * constructor must build all widgets before it installs event filters and connects signals, since
 * both use them.
 */
#include "homepage/ui/tea_detail_form.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "foundation/convert_util.h"
#include "foundation/literal_text.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/text_measure.h"
#include "foundation/widgets/widget_effects.h"
#include "homepage/homepage_manager.h"
#include "homepage/ui/stu_evaluation_item.h"
#include "homepage/ui/success_case_item.h"
#include "homepage/ui/teach_show_item.h"
#include "service/current_user_info.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/custom_star_form_ex.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/row_list_entry.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/windowed_row_list.h"

namespace {

// One parent's appraisal in the windowed list.
class AppraiseListEntry : public RowListEntry {
public:
  explicit AppraiseListEntry(AppraiseItemInfo item) : item(std::move(item)) {}
  AppraiseItemInfo item;
};

// Title and value label names of the figure grid, row by row.
struct DetailFigure {
  const char* title_name;
  const char* title;
  const char* value_name;
  const char* value_style;
};

// The order here is the order in the grid. ShowTeacherInfo looks labels up by value_name and uses
// the result unchecked, so a name changed here must be changed there too.
constexpr DetailFigure kDetailFigures[] = {
    {"lb_title_province", "我的省份：", "lb_province", "lb_text_350"},
    {"lb_title_subject", "授课科目：", "lb_subject", "lb_text_350"},
    {"lb_title_teach_exp", "教学经验：", "lb_teach_age", "lb_text_350"},
    {"lb_title_stu_num", "学生人数：", "lb_stu_num", "lb_text_350"},
    {"lb_title_teach_time", "授课时长：", "lb_teach_time", "lb_text_350"},
    {"lb_title_price", "授课价格：", "lb_price", "lb_text_404"},
};

constexpr int kDetailFigureColumns = 3;
constexpr int kDetailWheelStep = 10;

// Returns the page and hands its layout back through the reference, so the caller can add the
// content.
QWidget* DetailPage(QWidget* parent, QVBoxLayout*& layout) {
  auto* page = new QWidget(parent);
  layout = new QVBoxLayout(page);
  layout->setContentsMargins(15, 6, 15, 16);
  return page;
}

QFrame* DetailFillFrame(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setObjectName("fr_1");
  // Lets a style sheet paint the frame's background.
  frame->setAttribute(Qt::WA_StyledBackground, true);
  return frame;
}

QPushButton* DetailTabButton(const char* text, QWidget* parent) {
  QPushButton* button =
      MakeButton("btn_class_tab", parent, QSize(100, 40), QString::fromUtf8(text));
  // Needed for the exclusive button group and for the toggled signals that switch the pages.
  button->setCheckable(true);
  return button;
}

QString DetailNumber(int value, const QString& unit) { return QString::number(value) + unit; }

}  // namespace

TeaDetailForm::TeaDetailForm(QWidget* parent) : QWidget(parent) {
  if (objectName().isEmpty()) {
    setObjectName("TeaDetailFormUi");
  }
  // The form is still hidden, so Qt holds back the resize event until it is shown; by then
  // loading_, which resizeEvent uses, exists.
  resize(474, 541);
  setWindowTitle("Form");
  auto* root = new QVBoxLayout(this);
  root->setSpacing(6);
  root->setContentsMargins(0, 0, 0, 0);
  auto* header_row = new QHBoxLayout();
  header_row->setContentsMargins(12, 15, 12, 0);
  header_row->addWidget(BuildHeader());
  root->addLayout(header_row);
  root->addWidget(BuildTabs());
  stacked_ = new QStackedWidget(this);
  // The pages go in as profile, cases, evaluation. kTabEvaluation is used as an index just below,
  // so the Tab values must keep to this order.
  stacked_->addWidget(BuildProfilePage());
  stacked_->addWidget(BuildCasePage());
  stacked_->addWidget(BuildEvaluationPage());
  stacked_->setCurrentIndex(kTabEvaluation);
  root->addWidget(stacked_, 1);

  // Made after the other children, so it lies above them and covers the form while data is
  // loading.
  loading_ = new LoadingPage(this);
  loading_->move(0, 0);
  loading_->hide();
  for (QWidget* widget : {wid_profile_, wid_success_case_, wid_evaluation_}) {
    ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), widget);
  }
  // The strip is watched for the wheel, and the two pages for resizing, which moves their notices.
  list_show_->installEventFilter(this);
  wid_success_case_->installEventFilter(this);
  wid_evaluation_->installEventFilter(this);
  ConnectSignals();
}

QFrame* TeaDetailForm::BuildHeader() {
  auto* header = new QFrame(this);
  header->setObjectName("fr_1");
  header->setFrameShape(QFrame::StyledPanel);
  header->setFixedHeight(180);
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), header);
  auto* row = new QHBoxLayout(header);

  auto* left = new QWidget(header);
  left->setFixedWidth(150);
  auto* column = new QVBoxLayout(left);
  column->setContentsMargins(0, 12, 0, 19);
  head_ = new CustomHeadFormEx(80, 80, left);
  head_->SetMaskImage(u"res/images/image_head/head_mask.png");
  head_->SetShadowImage(u"res/images/image_head/homepage_shadow.png", 6, 4, 6, 8);
  head_->SetBorderPen(2, Qt::white);
  column->addWidget(head_, 0, Qt::AlignHCenter);
  auto* name_row = new QHBoxLayout();
  name_row->setSpacing(8);
  name_row->addStretch();
  lb_name_ = MakeLabel("lb_text_350", left);
  // Names are shown as they are, so markup in one is not interpreted.
  lb_name_->setTextFormat(Qt::PlainText);
  name_row->addWidget(lb_name_);
  lb_gender_icon_ = MakeLabel("lb_icon_male", left, QSize(14, 14));
  name_row->addWidget(lb_gender_icon_);
  name_row->addStretch();
  column->addLayout(name_row);
  btn_modify_head_ =
      MakeButton("btn_confirmation_cancel", left, QSize(90, 28), QString::fromUtf8("修改头像"));
  btn_modify_head_->hide();
  column->addWidget(btn_modify_head_, 0, Qt::AlignHCenter);
  row->addWidget(left);

  auto* right = new QVBoxLayout();
  right->setContentsMargins(0, 18, 18, 18);
  auto* badges = new QHBoxLayout();
  badges->addWidget(MakeLabel("lb_homepage_icon_id", header, QSize(28, 26)));
  badges->addWidget(MakeLabel("lb_text_311", header, QSize(), QString::fromUtf8("身份已验证")));
  badges->addWidget(MakeLabel("lb_homepage_icon_auth", header, QSize(24, 28)));
  badges->addWidget(MakeLabel("lb_text_311", header, QSize(), QString::fromUtf8("资质已验证")));
  badges->addStretch();
  auto* star_row = new QHBoxLayout();
  star_row->setContentsMargins(0, 0, 15, 0);
  stars_ = new CustomStarFormEx(false, header);
  stars_->SetStarObjectName("bar_stars_400");
  stars_->SetStarSize(73, 13);
  // Empty until ShowTeacherInfo sets the score.
  stars_->GetBar()->setValue(0);
  star_row->addWidget(stars_);
  lb_score_ = MakeLabel("lb_text_418", header, QSize(22, 20));
  star_row->addWidget(lb_score_);
  badges->addLayout(star_row);
  btn_edit_ =
      MakeButton("btn_confirmation_cancel", header, QSize(90, 28), QString::fromUtf8("编辑资料"));
  btn_edit_->hide();
  badges->addWidget(btn_edit_);
  right->addLayout(badges);
  right->addWidget(BuildFigures());
  // The left column is fixed at 150 pixels, so the stretch gives all further width to the figures.
  row->addLayout(right, 1);
  return header;
}

QWidget* TeaDetailForm::BuildFigures() {
  auto* grid_widget = new QWidget(this);
  auto* grid = new QGridLayout(grid_widget);
  grid->setHorizontalSpacing(0);
  int index = 0;
  for (const DetailFigure& figure : kDetailFigures) {
    // Each figure takes two grid columns, title and value. Index 4, the teaching time, lands in
    // row 1 with its title in column 2 and its value in column 3.
    const int row = index / kDetailFigureColumns;
    const int column = (index % kDetailFigureColumns) * 2;
    QLabel* title = MakeLabel("lb_text_311", grid_widget, QSize(), QString::fromUtf8(figure.title));
    QLabel* value = MakeLabel(figure.value_style, grid_widget);
    value->setTextFormat(Qt::PlainText);
    figures_[figure.value_name] = value;
    grid->addWidget(title, row, column);
    grid->addWidget(value, row, column + 1);
    // Only value columns stretch, so the titles stay next to their values.
    grid->setColumnStretch(column + 1, 1);
    ++index;
  }
  return grid_widget;
}

QWidget* TeaDetailForm::BuildTabs() {
  auto* tabs = new QWidget(this);
  auto* row = new QHBoxLayout(tabs);
  row->setContentsMargins(20, 0, 20, 0);
  btn_profile_ = DetailTabButton("个人简介", tabs);
  btn_success_case_ = DetailTabButton("成功案例", tabs);
  btn_evaluation_ = DetailTabButton("学员评价", tabs);
  row->addStretch();
  for (QPushButton* button : {btn_profile_, btn_success_case_, btn_evaluation_}) {
    row->addWidget(button);
  }
  row->addStretch();
  tab_group_ = new QButtonGroup(this);
  // Checking one tab unchecks another, so a switch makes two buttons emit toggled; the page slots
  // act only on the checked one.
  tab_group_->setExclusive(true);
  for (QPushButton* button : {btn_success_case_, btn_evaluation_, btn_profile_}) {
    tab_group_->addButton(button);
  }
  return tabs;
}

QWidget* TeaDetailForm::BuildProfilePage() {
  QVBoxLayout* layout = nullptr;
  wid_profile_ = DetailPage(this, layout);
  wid_profile_->setObjectName("fr_1");
  auto* frame = DetailFillFrame(wid_profile_);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  fr_show_ = new QFrame(frame);
  fr_show_->setFrameShape(QFrame::StyledPanel);
  fr_show_->setFixedHeight(106);
  auto* strip = new QHBoxLayout(fr_show_);
  strip->setContentsMargins(4, 1, 4, 1);
  btn_left_ = MakeButton("btn_homepage_show_last", fr_show_, QSize(24, 0));
  list_show_ = new QListWidget(fr_show_);
  list_show_->setFrameShape(QFrame::NoFrame);
  list_show_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_show_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_show_->setSelectionMode(QAbstractItemView::NoSelection);
  list_show_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  // Makes the horizontal bar count pixels, which the arrow buttons and the wheel handling depend
  // on. The bar is hidden but still does the scrolling.
  list_show_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_show_->setFlow(QListView::LeftToRight);
  // The strip is as tall as a show: the 8-pixel gap comes from the grid cell,
  // since spacing would also add a margin above and below.
  list_show_->setFixedHeight(TeachShowItem::kHeight);
  list_show_->setGridSize(QSize(TeachShowItem::kWidth + 8, TeachShowItem::kHeight));
  btn_right_ = MakeButton("btn_homepage_show_next", fr_show_, QSize(24, 0));
  strip->addWidget(btn_left_);
  strip->addWidget(list_show_, 1);
  strip->addWidget(btn_right_);
  column->addWidget(fr_show_);
  tx_profile_ = new QTextEdit(frame);
  tx_profile_->setObjectName("tx_2");
  tx_profile_->setReadOnly(true);
  tx_profile_->setAcceptRichText(false);
  tx_profile_->setStyleSheet("QTextEdit{padding-left:34px;padding-right:34px;padding-top:20px;}");
  column->addWidget(tx_profile_, 1);
  layout->addWidget(frame);
  return wid_profile_;
}

QWidget* TeaDetailForm::BuildCasePage() {
  QVBoxLayout* layout = nullptr;
  wid_success_case_ = DetailPage(this, layout);
  auto* frame = DetailFillFrame(wid_success_case_);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  list_cases_ = new QListWidget(frame);
  list_cases_->setFrameShape(QFrame::NoFrame);
  list_cases_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_cases_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_cases_->setSelectionMode(QAbstractItemView::NoSelection);
  list_cases_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_cases_->setStyleSheet("QListWidget{border-radius:4px;}");
  list_cases_->verticalScrollBar()->setObjectName("main_bar");
  column->addWidget(list_cases_);
  layout->addWidget(frame);
  // A child of the page but not in its layout, so it can lie over the list; eventFilter keeps it
  // centred.
  lb_no_case_ = BuildNotice(GetLiteralText("no_success_case"), wid_success_case_);
  return wid_success_case_;
}

QWidget* TeaDetailForm::BuildEvaluationPage() {
  QVBoxLayout* layout = nullptr;
  wid_evaluation_ = DetailPage(this, layout);
  auto* frame = DetailFillFrame(wid_evaluation_);
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(0, 0, 0, 0);
  // The list is given entries, not widgets; MakeRow builds the widget for an entry.
  list_appraise_ = new WindowedRowList(this, frame);
  list_appraise_->setFrameShape(QFrame::NoFrame);
  list_appraise_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_appraise_->setStyleSheet("QScrollArea{border-radius:4px;}");
  list_appraise_->verticalScrollBar()->setObjectName("main_bar");
  column->addWidget(list_appraise_);
  layout->addWidget(frame);
  lb_no_appraise_ = BuildNotice(GetLiteralText("no_appraisal"), wid_evaluation_);
  return wid_evaluation_;
}

QLabel* TeaDetailForm::BuildNotice(const QString& text, QWidget* page) {
  QLabel* notice = MakeLabel("lb_text_305", page, QSize(800, 337), text);
  notice->setAlignment(Qt::AlignCenter);
  // Stays hidden until a reply turns out to have no rows, so it never shows while the first data
  // is still on its way.
  notice->hide();
  return notice;
}

// The manager answers through signals, so these connections must stand before the first Reload
// sends a request.
void TeaDetailForm::ConnectSignals() {
  HomepageManager* manager = HomepageManager::GetInstance();
  connect(manager, &HomepageManager::SignalGetTeacherDetailInfoResult, this,
          &TeaDetailForm::SlotGetTeaDetailInfoEnd);
  connect(manager, &HomepageManager::SignalGetAppraiseListResult, this,
          &TeaDetailForm::SlotGetAppraiseEnd);
  // toggled is used and not clicked, so setChecked in Reload switches the page as well.
  connect(btn_success_case_, &QPushButton::toggled, this, &TeaDetailForm::SlotShowSuccessCase);
  connect(btn_evaluation_, &QPushButton::toggled, this, &TeaDetailForm::SlotShowEvaluation);
  connect(btn_profile_, &QPushButton::toggled, this, &TeaDetailForm::SlotShowProfile);
  connect(list_appraise_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &TeaDetailForm::SlotLoadAppraiseNextPage);
  connect(btn_left_, &QPushButton::clicked, this, &TeaDetailForm::SlotShowLastItem);
  connect(btn_right_, &QPushButton::clicked, this, &TeaDetailForm::SlotShowNextItem);
  connect(btn_edit_, &QPushButton::clicked, this, &TeaDetailForm::SlotBtnEditClicked);
}

// Gives nullptr for a name that is not in kDetailFigures.
QLabel* TeaDetailForm::ValueLabel(const char* object_name) const {
  const auto found = figures_.find(object_name);
  return found == figures_.end() ? nullptr : found->second;
}

QPushButton* TeaDetailForm::TabButton(Tab tab) const {
  switch (tab) {
    case kTabProfile:
      return btn_profile_;
    case kTabSuccessCase:
      return btn_success_case_;
    case kTabEvaluation:
      return btn_evaluation_;
  }
  return nullptr;
}

// Starts a visit from the beginning: profile tab, empty lists, first appraisal page. The user id
// is read anew each time and must be stored before RequestAppraisePage, which sends teacher_id_.
void TeaDetailForm::Reload() {
  // resizeEvent follows the form only while the loading page is visible, so its size is brought up
  // to date before it is shown.
  loading_->resize(size());
  loading_->ShowLoading(true, 0, 0, kLoadingDelayMs);
  btn_profile_->setChecked(true);
  // setChecked emits nothing when the button is already checked, so the page is also set directly.
  stacked_->setCurrentWidget(wid_profile_);
  appraise_page_ = 1;
  ClearLists();
  list_appraise_->Clear();
  teacher_id_ = CurrentUserInfo::GetInstance().GetUserId();
  HomepageManager::GetInstance()->GetTeacherDetailInfo(teacher_id_);
  RequestAppraisePage();
}

// Clearing a QListWidget deletes its items and their row widgets too. The appraisal list is left
// out because it belongs to the other request, whose reply may already have filled it.
void TeaDetailForm::ClearLists() {
  list_show_->clear();
  list_cases_->clear();
}

void TeaDetailForm::RequestAppraisePage() {
  // Set before the call, so that a reply arriving during it would not have its reset overwritten.
  request_running_ = true;
  HomepageManager::GetInstance()->GetAppraiseList(teacher_id_, appraise_page_, 0,
                                                  kAppraisePageSize);
}

void TeaDetailForm::SlotGetTeaDetailInfoEnd(int code, std::u16string msg,
                                            const TeacherBasicInfo& info) {
  if (code != 0) {
    ShowTimedMsgBox(msg, u"提示", 3);
  } else {
    ShowTeacherInfo(info);
  }
  // Runs after success and failure alike, or the form would stay covered after an error.
  loading_->ShowLoading(false, 0, 0, kLoadingDelayMs);
}

void TeaDetailForm::ShowTeacherInfo(const TeacherBasicInfo& info) {
  // Stored first, because ShowTeachShows reads the videos and pictures from info_.
  info_ = info;
  head_->LoadHeadImageWithCallback(GetHeadsDir(), info.portraitUrl, {});
  // The price keeps one decimal, so 2 is shown as 2.0 before the unit.
  ValueLabel("lb_price")
      ->setText(QString::number(info.priceOnline, 'f', 1) + GetLiteralText("yuan_minute"));
  ValueLabel("lb_stu_num")->setText(DetailNumber(info.studentNum, GetLiteralText("people")));
  ValueLabel("lb_subject")
      ->setText(QString::fromStdU16String(GradeToSchoolStage(info.preferGrade)) + "/" +
                QString::fromStdU16String(info.preferSubject));
  ValueLabel("lb_teach_age")->setText(DetailNumber(info.teachAge, GetLiteralText("year")));
  ValueLabel("lb_teach_time")->setText(DetailNumber(info.totalTeach, GetLiteralText("minute")));
  tx_profile_->setPlainText(QString::fromStdU16String(info.description));
  // Any other value leaves the icon as it was.
  if (info.gender == "0") {
    SetObjectNameAndRefresh(lb_gender_icon_, "lb_icon_male");
  } else if (info.gender == "1") {
    SetObjectNameAndRefresh(lb_gender_icon_, "lb_icon_female");
  }
  ValueLabel("lb_province")->setText(QString::fromStdU16String(info.provinceName));
  lb_name_->setText(ElideTextToWidth(info.name, 0, 14, 110, true));
  // A second reply (two quick visits) replaces the rows instead of adding to them.
  ClearLists();
  // Hidden first and shown again only if this reply has no cases, so a notice from an earlier
  // visit does not remain.
  lb_no_case_->hide();
  for (const SuccessCaseInfo& item : info.successCases) {
    AddSuccessCaseRow(item);
  }
  ShowTeachShows();
  if (info.successCases.empty()) {
    lb_no_case_->show();
  }
  stars_->SetScore(info.averScore);
  lb_score_->setText(QString::number(info.averScore, 'f', 1));
}

// Fills the strip with the videos first, then the pictures. With neither, the whole strip is
// hidden with its arrows and the profile text takes its room; the show() below undoes that for a
// later teacher who has some.
void TeaDetailForm::ShowTeachShows() {
  if (info_.teachingShowVideos.empty() && info_.teachingResultPics.empty()) {
    fr_show_->hide();
    return;
  }
  fr_show_->show();
  const auto add = [this](int kind, const std::string& url) {
    auto* show = new TeachShowItem();
    show->SetInfo(kind, url);
    // Passing the list to the constructor appends the item, which must be in the list before
    // setItemWidget can attach the show to it.
    auto* item = new QListWidgetItem(list_show_);
    item->setSizeHint(show->size());
    list_show_->setItemWidget(item, show);
  };
  for (const std::string& url : info_.teachingShowVideos) {
    add(TeachShowItem::kVideo, url);
  }
  for (const std::string& url : info_.teachingResultPics) {
    add(TeachShowItem::kPicture, url);
  }
}

void TeaDetailForm::AddSuccessCaseRow(const SuccessCaseInfo& case_info) {
  auto* row = new SuccessCaseItem();
  row->SetInfo(case_info);
  auto* item = new QListWidgetItem(list_cases_);
  // size() is right only after SetInfo has fixed the height to the text; without the hint the list
  // would not make room for the whole row.
  item->setSizeHint(row->size());
  list_cases_->setItemWidget(item, row);
}

// The entry keeps its own copy of the record, as the reply is gone by the time a row may be built.
// Adding does not lay the list out; the caller does that once per page.
void TeaDetailForm::AddAppraiseRow(const AppraiseItemInfo& item) {
  list_appraise_->Append(std::make_unique<AppraiseListEntry>(item));
}

QWidget* TeaDetailForm::MakeRow(RowListEntry& entry, QWidget* parent) {
  auto* row = new StuEvaluationItem(parent);
  // The cast holds because AddAppraiseRow appends no other kind of entry.
  row->SetInfo(static_cast<AppraiseListEntry&>(entry).item);
  return row;
}

void TeaDetailForm::SlotGetAppraiseEnd(std::string /*teacher_id*/, int code, std::u16string msg,
                                       const BaseEvaluationInfo& info) {
  if (code != 0) {
    ShowTimedMsgBox(msg, u"提示", 3);
  } else {
    // A first page replaces what is there, so two quick visits do not list the same appraisals
    // twice.
    if (appraise_page_ == 1) {
      list_appraise_->Clear();
    }
    if (appraise_page_ == 1 && info.appraiseList.empty()) {
      lb_no_appraise_->show();
    } else if (!info.appraiseList.empty()) {
      lb_no_appraise_->hide();
      // The page number rises only when rows came. After a first page with rows it is 2; if page 2
      // then fails or comes back empty it stays 2, and the next scroll to the end asks for it
      // again.
      ++appraise_page_;
      for (const AppraiseItemInfo& item : info.appraiseList) {
        AddAppraiseRow(item);
      }
      list_appraise_->LayOut();
    }
  }
  // Reset on failure too, or no further page could ever be requested.
  request_running_ = false;
  loading_->ShowLoading(false, 0, 0, kLoadingDelayMs);
}

// Asks for the next page once the bar stands at its maximum. A list too short to scroll has
// maximum 0 and is stopped by the first test. While a request is running nothing more is sent,
// since a second reply for the same page would append its rows again.
void TeaDetailForm::SlotLoadAppraiseNextPage(int value) {
  QScrollBar* bar = list_appraise_->verticalScrollBar();
  if (value <= 0 || value != bar->maximum() || request_running_ ||
      list_appraise_->IsHoldingView()) {
    return;
  }
  loading_->ShowLoading(true, 0, 0, kLoadingDelayMs);
  RequestAppraisePage();
}

void TeaDetailForm::SlotShowProfile(bool checked) {
  if (checked) {
    stacked_->setCurrentWidget(wid_profile_);
  }
}

void TeaDetailForm::SlotShowSuccessCase(bool checked) {
  if (checked) {
    stacked_->setCurrentWidget(wid_success_case_);
  }
}

void TeaDetailForm::SlotShowEvaluation(bool checked) {
  if (checked) {
    stacked_->setCurrentWidget(wid_evaluation_);
  }
}

// One click moves by the scroll range divided by the number of shows: a maximum of 300 with 5
// shows gives 60 pixels. The early return also prevents a division by zero. When everything fits
// the maximum is 0 and nothing moves, and setValue stops at either end.
void TeaDetailForm::StepShowStrip(int direction) {
  if (list_show_->count() == 0) {
    return;
  }
  QScrollBar* bar = list_show_->horizontalScrollBar();
  const int step = bar->maximum() / list_show_->count();
  bar->setValue(bar->value() + direction * step);
}

// Moves back towards the start of the strip, not to its final show.
void TeaDetailForm::SlotShowLastItem() { StepShowStrip(-1); }

void TeaDetailForm::SlotShowNextItem() { StepShowStrip(1); }

// Only shows a message; no data is edited here.
void TeaDetailForm::SlotBtnEditClicked() {
  ShowMsgBox(GetLiteralTextW("log_edit_mirdo"), {}, GetLiteralTextW("tips"),
             GetLiteralTextW("confirm"), u"", true, false);
}

// Watches without consuming: every event goes on to the base class, so the widgets still handle it
// themselves.
bool TeaDetailForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize &&
      (watched == wid_success_case_ || watched == wid_evaluation_)) {
    QLabel* notice = watched == wid_success_case_ ? lb_no_case_ : lb_no_appraise_;
    const QSize page = static_cast<QWidget*>(watched)->size();
    // The page already has its new size when this event arrives. In a page of 900 by 400 the 800
    // by 337 notice goes to 50, 31.
    notice->move((page.width() - notice->width()) / 2, (page.height() - notice->height()) / 2);
  }
  if (watched == list_show_ && event->type() == QEvent::Wheel) {
    const auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint delta = wheel->angleDelta();
    // Only purely vertical turns are translated into sideways movement.
    if (delta.y() != 0 && delta.x() == 0) {
      // angleDelta counts eighths of a degree and a usual wheel notch is 15 degrees, so 120 is one
      // notch and moves the strip 10 pixels. Turning up gives a positive count and scrolls left;
      // anything under 120 rounds to 0.
      const int notches = delta.y() / 8 / 15;
      QScrollBar* bar = list_show_->horizontalScrollBar();
      bar->setValue(bar->value() - notches * kDetailWheelStep);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TeaDetailForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A hidden loading page is left alone here, as Reload sizes it before showing it.
  if (loading_->isVisible()) {
    loading_->resize(size());
  }
}
