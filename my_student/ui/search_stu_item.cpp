/*
 * Builds a found student's card from three columns and turns presses on it into one of three
 * actions: a chat, a call or the details page. SetInfo copies the record into student_ and fills
 * the labels; the actions later take their ids from that copy, so SetInfo has to run before a
 * press means anything. The actions are stored functions with defaults set in the constructor. The
 * card draws its own background and reports the pointer's coming and going through an optional
 * hover callback.
 */
#include "my_student/ui/search_stu_item.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "call/vexa_invite_manager.h"
#include "foundation/literal_text.h"
#include "foundation/records/one2one_call_info.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "foundation/widgets/widget_effects.h"
#include "im/model/base_session_info.h"
#include "im/model/start_chat_manager.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/style_refresh.h"

namespace {

QLabel* SearchCardLabel(const char* style_name, QWidget* parent, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  // Style sheet rules can match on the object name, which is why ShowStatus changes it to change
  // the look.
  label->setObjectName(style_name);
  // Names and texts of the service's students are shown as they are.
  label->setTextFormat(Qt::PlainText);
  return label;
}

QLabel* SearchCardIcon(const char* style_name, QWidget* parent) {
  QLabel* icon = SearchCardLabel(style_name, parent);
  icon->setFixedSize(14, 14);
  return icon;
}

QPushButton* SearchCardButton(const char* style_name, const QString& text, QSize size,
                              QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(style_name);
  button->setFixedSize(size);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

}  // namespace

SearchStuItem::SearchStuItem(QWidget* parent) : QWidget(parent) {
  setFixedSize(kWidth, kHeight);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  setAutoFillBackground(true);
  setCursor(Qt::PointingHandCursor);
  // The defaults are set here so the slots can call the starters without checking for an empty
  // function.
  call_starter_ = [](const One2OneCallInfo& call) {
    VexaInviteManager::GetInstance()->StartCalling(call);
  };
  chat_starter_ = [](const BaseSessionInfo& session) {
    StartChatManager::GetInstance()->StartChat(session);
  };
  homepage_opener_ = [](int64_t student_id, const std::string& accid) {
    if (MainWindow* window = GetMainWindow()) {
      window->ShowStudentHomepage(student_id, accid);
    }
  };
  auto* main_layout = new QHBoxLayout(this);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 15, 0, 15);
  // The builders create the portrait and both buttons, so the connects below must follow them. The
  // stretch of 1 gives spare width to the middle column.
  main_layout->addLayout(BuildFirstColumn());
  main_layout->addLayout(BuildSecondColumn(), 1);
  main_layout->addLayout(BuildThirdColumn());
  connect(btn_start_rts_, &QPushButton::clicked, this, &SearchStuItem::SlotStartRts);
  connect(btn_send_msg_, &QPushButton::clicked, this, &SearchStuItem::SlotTransToChatForm);
  // The portrait takes its own clicks; they open the details as the card does.
  connect(head_, &CustomHeadFormEx::SignalHeadIsClicked, this, &SearchStuItem::OpenHomepage);
}

SearchStuItem::~SearchStuItem() = default;

QLayout* SearchStuItem::BuildFirstColumn() {
  auto* column = new QVBoxLayout();
  column->setSpacing(0);
  // A margin of -1 leaves that side to Qt's default.
  column->setContentsMargins(0, 5, -1, 0);
  auto* head_layout = new QVBoxLayout();
  head_layout->setContentsMargins(30, -1, 0, 5);
  head_ = new CustomHeadFormEx(68, 68, this);
  head_->SetMaskImage(u"res/images/image_head/head_mask_114.png");
  head_layout->addWidget(head_);
  column->addLayout(head_layout);
  auto* name_row = new QHBoxLayout();
  name_row->setSpacing(4);
  name_row->setContentsMargins(3, -1, -1, -1);
  lb_name_ = SearchCardLabel("lb_text_8", this, "-" + QObject::tr("COMMON_TEACHER"));
  // SetInfo passes the same 120 when it elides the name; change both together.
  lb_name_->setFixedWidth(120);
  lb_name_->setAlignment(Qt::AlignCenter);
  name_row->addWidget(lb_name_);
  lb_gender_ = SearchCardIcon("lb_icon_male", this);
  name_row->addWidget(lb_gender_);
  column->addLayout(name_row);
  auto* state_row = new QHBoxLayout();
  state_row->setContentsMargins(38, -1, -1, -1);
  lb_status_ = SearchCardLabel("lb_online", this, GetLiteralText("state_online"));
  state_row->addWidget(lb_status_);
  column->addLayout(state_row);
  return column;
}

QLayout* SearchStuItem::BuildSecondColumn() {
  auto* grid = new QGridLayout();
  grid->setHorizontalSpacing(13);
  grid->setVerticalSpacing(14);
  grid->setContentsMargins(15, 0, 0, -1);
  // Each entry pairs an icon style with the address of the member its text label goes into, and
  // the order of entries is the order of rows.
  const std::pair<const char*, QLabel**> rows[] = {
      {"lb_icon_province_2", &lb_province_},
      {"lb_icon_grade_subject", &lb_grade_subject_},
      {"lb_icon_teach_duration", &lb_teach_duration_},
      {"lb_icon_rel_balance", &lb_price_},
  };
  // Row 3, the price, gets a style of its own. The 4 and the 3 follow the table above, so adding
  // or moving an entry means changing them too.
  for (int row = 0; row < 4; ++row) {
    grid->addWidget(SearchCardIcon(rows[row].first, this), row, 0);
    QLabel* text = SearchCardLabel(row == 3 ? "lb_text_406" : "lb_text_349", this);
    text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    grid->addWidget(text, row, 1);
    *rows[row].second = text;
  }
  // Stands until SetInfo meets a record with a duration; an empty one does not overwrite it.
  lb_teach_duration_->setText(QStringLiteral("--"));
  return grid;
}

// The stretch pushes both buttons to the bottom. Their right margins put them on one centre line:
// 20 + 80 / 2 and 15 + 90 / 2 are both 60 pixels from the column's right side.
QLayout* SearchStuItem::BuildThirdColumn() {
  auto* column = new QVBoxLayout();
  column->setSpacing(13);
  column->setContentsMargins(-1, -1, -1, 0);
  column->addStretch(1);
  btn_send_msg_ = SearchCardButton("btn_13", QObject::tr("COMMON_SEND_MESSAGE"), {80, 28}, this);
  auto* message_row = new QHBoxLayout();
  message_row->setSpacing(0);
  message_row->setContentsMargins(-1, 0, 20, -1);
  message_row->addStretch(1);
  message_row->addWidget(btn_send_msg_);
  column->addLayout(message_row);
  btn_start_rts_ =
      SearchCardButton("btn_14", QObject::tr("COMMON_ONLINE_TUTORING"), {90, 36}, this);
  auto* call_row = new QHBoxLayout();
  call_row->setSpacing(0);
  call_row->setContentsMargins(-1, 0, 15, -1);
  call_row->addStretch(1);
  call_row->addWidget(btn_start_rts_);
  column->addLayout(call_row);
  return column;
}

void SearchStuItem::SetInfo(const SearchStudentInfo& student) {
  student_ = student;
  // The remark name wins; without one, parent_name is shown. The choice is for the label alone, as
  // SlotStartRts sends parent_name either way.
  const std::u16string& name =
      student.student_remark_name.empty() ? student.parent_name : student.student_remark_name;
  lb_name_->setText(ElideTextToWidth(name, 0, 14, 120, true));
  lb_province_->setText(QString::fromStdU16String(student.province));
  lb_grade_subject_->setText(QString::fromStdU16String(student.grade + u"/" + student.subject));
  if (!student.teachDuration.empty()) {
    lb_teach_duration_->setText(QString::fromStdU16String(student.teachDuration));
  }
  head_->LoadHeadImageWithCallback(GetHeadsDir(), student.portrait_url, nullptr);
  // The icon stays hidden once a student is set; no gender is read from the record here.
  lb_gender_->hide();
  ShowStatus(student.parent_status);
  // Compares with a tolerance because the price is floating-point: 0 shows the unset text, 120.5
  // shows 120.50 followed by the unit.
  lb_price_->setText(std::fabs(student.price) < 1e-6 ? GetLiteralText("unset_price")
                                                     : QString::asprintf("%.2f", student.price) +
                                                           QObject::tr("COMMON_PRICE_UNIT"));
}

// 0 and 2 online, 1 in a lesson, 3 offline; another state leaves the label.
void SearchStuItem::ShowStatus(int status) {
  const char* style = nullptr;
  QString text;
  if (status == 0 || status == 2) {
    style = "lb_online";
    text = GetLiteralText("state_online");
  } else if (status == 1) {
    style = "lb_busy";
    text = GetLiteralText("state_classing");
  } else if (status == 3) {
    style = "lb_offline";
    text = GetLiteralText("state_offline");
  }
  if (style != nullptr) {
    lb_status_->setText(text);
    // Qt does not restyle a widget when its object name changes, so the rename goes with a
    // refresh.
    SetObjectNameAndRefresh(lb_status_, style);
  }
}

void SearchStuItem::SetHoverCallback(std::function<void(bool entered)> callback) {
  hover_callback_ = std::move(callback);
}

void SearchStuItem::SlotTransToChatForm() {
  BaseSessionInfo session;
  session.session_type = kSessionTypeP2P;
  session.session_id = student_.accid;
  session.peer_user_id = student_.parent_id;
  chat_starter_(session);
}

void SearchStuItem::SlotStartRts() {
  if (student_.parent_id <= 0) {
    // Not a student's id: the call would go to user 0.
    return;
  }
  One2OneCallInfo call;
  call.launchFrom = "pc_stu_item";
  call.calleeId = student_.parent_id;
  call.peerAccid = student_.accid;
  call.peerName = UTF16ToUTF8(student_.parent_name);
  call.peerLogoUrl = student_.portrait_url;
  call_starter_(call);
}

// The buttons take their own presses; a press anywhere else lands here.
void SearchStuItem::OpenHomepage() { homepage_opener_(student_.parent_id, student_.accid); }

void SearchStuItem::mousePressEvent(QMouseEvent* event) {
  // Reacts to the press of any mouse button, not to a completed click. The text labels ignore
  // presses, so pressing on them lands here too.
  OpenHomepage();
  QWidget::mousePressEvent(event);
}

// Moving from the card onto one of its own buttons sends the card no leave event, so the hover
// state holds across the whole card.
void SearchStuItem::enterEvent(QEvent* event) {
  if (hover_callback_) {
    hover_callback_(true);
  }
  QWidget::enterEvent(event);
}

void SearchStuItem::leaveEvent(QEvent* event) {
  if (hover_callback_) {
    hover_callback_(false);
  }
  QWidget::leaveEvent(event);
}

void SearchStuItem::paintEvent(QPaintEvent* /*event*/) { PaintRoundedBackground(this, 4, 4); }
