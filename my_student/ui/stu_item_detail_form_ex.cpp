/*
 * Builds the upper half of a student's detail panel, fills it from one student record and passes
 * on clicks from its buttons and reminder cards. The constructor creates the fixed widgets once;
 * LoadStudent then swaps the record, takes a new ticket, resets both lists and sends their first
 * requests. A click ends either in a replaceable function, for calls, chats and remarks, or in a
 * signal that carries the record to the owner. Reminder cards are made anew for each student and
 * connected to the panel's own slots.
 */
#include "my_student/ui/stu_item_detail_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/records/one2one_call_info.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "my_student/api/api_my_student.h"
#include "my_student/my_student_manager.h"
#include "my_student/student_call_records.h"
#include "my_student/ui/styled_background.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/style_refresh.h"

namespace {

// Plain text is forced because names, grades and remarks come from student records, and QLabel's
// default mode would render a value that looks like HTML as markup. The object name is what the
// style sheet selects on.
QLabel* DetailLabel(const char* style_name, QWidget* parent, const QString& text = QString()) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(style_name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The fixed size keeps a button from changing with the length of its translated text.
QPushButton* DetailButton(const char* style_name, int width, int height, QWidget* parent,
                          const QString& text = QString()) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(style_name);
  button->setFixedSize(width, height);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// A caption of 80 x 20 and its value, one line of the middle column.
QHBoxLayout* DetailLine(const QString& caption, QWidget* value, QWidget* parent) {
  // The layout has no parent yet, so the caller must add it to another layout. The closing stretch
  // holds caption and value to the left.
  auto* line = new QHBoxLayout();
  line->setContentsMargins(0, 0, 0, 0);
  QLabel* label = DetailLabel("lb_text_311", parent, caption);
  label->setFixedSize(80, 20);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  line->addWidget(label);
  line->addWidget(value);
  line->addStretch(1);
  return line;
}

// An empty grade with the subject "Math" therefore reads "--/Math" in the header.
QString OrDashes(const std::u16string& text) {
  return text.empty() ? QStringLiteral("--") : QString::fromStdU16String(text);
}

}  // namespace

StuItemDetailFormEx::StuItemDetailFormEx(QWidget* parent) : QWidget(parent) {
  // Queued connections copy their arguments through Qt's metatype system, so the non-Qt types in
  // the panel's signals are registered under the names the signal declarations use.
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<ErrorSubjectItemVector>("ErrorSubjectItemVector");
  qRegisterMetaType<std::vector<EvaluateInfo>>("std::vector<EvaluateInfo>");
  qRegisterMetaType<MyStudentInfo>("MyStudentInfo");
  setObjectName("wid_1");
  setWindowTitle("Form");
  // The slots look these functions up at each click, so a replacement set later takes effect from
  // the next one. now_seconds_ stays empty, which NowSeconds reads as no clock given.
  call_starter_ = DefaultStudentCallStarter();
  chat_starter_ = DefaultStudentChatStarter();
  // The closure is posted to kThreadUiHelper, so one that touches widgets has to be wrapped first,
  // as the error-book tab does with WeakOnGui.
  delayed_poster_ = [](std::function<void()> closure, int64_t delay_us) {
    PostDelayedTask(kThreadUiHelper, std::move(closure), delay_us);
  };
  auto* main_layout = new QVBoxLayout(this);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 0, 0, 0);
  main_layout->addWidget(BuildHeader());
  fr_remind_ = new QFrame(this);
  fr_remind_->setObjectName("fr_25");
  fr_remind_->setFrameShape(QFrame::StyledPanel);
  fr_remind_->setFrameShadow(QFrame::Raised);
  auto* remind_layout = new QVBoxLayout(fr_remind_);
  remind_layout->setContentsMargins(0, 0, 0, 12);
  card_column_ = new QVBoxLayout();
  remind_layout->addLayout(card_column_);
  auto* remind_row = new QHBoxLayout();
  remind_row->setContentsMargins(15, 10, 15, 0);
  remind_row->addWidget(fr_remind_);
  main_layout->addLayout(remind_row);
  // Hidden until RebuildCards finds card entries, so a student without any leaves no empty frame
  // between header and lists.
  fr_remind_->hide();
  // Stretch 1 hands the lists all the height that header and reminder cards leave over.
  main_layout->addWidget(BuildTabArea(), 1);
}

StuItemDetailFormEx::~StuItemDetailFormEx() = default;

// Three columns stand side by side, head picture with name and province, then the captioned lines,
// then the call button, with the action row below. FillHeader writes to the labels made here
// without null checks, so they must exist before the first LoadStudent.
QWidget* StuItemDetailFormEx::BuildHeader() {
  auto* header = new QWidget(this);
  header->setObjectName("wid_my_student_mask");
  header->setFixedHeight(240);
  auto* top_layout = new QVBoxLayout(header);
  top_layout->setSpacing(0);
  top_layout->setContentsMargins(10, 20, 0, 18);
  auto* first_row = new QHBoxLayout();
  first_row->setContentsMargins(0, 5, 35, 0);
  top_layout->addLayout(first_row);

  auto* left = new QVBoxLayout();
  left->setSpacing(6);
  head_ = new CustomHeadFormEx(76, 76, header);
  head_->SetMaskImage(u"res/images/image_head/head_mask.png");
  head_->SetShadowImage(u"res/images/image_head/homepage_shadow.png", 6, 4, 6, 8);
  head_->SetBorderPen(2, Qt::white);
  auto* head_row = new QHBoxLayout();
  head_row->addStretch(1);
  head_row->addWidget(head_);
  head_row->addStretch(1);
  left->addLayout(head_row);
  lb_big_name_ = DetailLabel("lb_text_422", header);
  lb_sex_icon_ = DetailLabel("lb_icon_male", header);
  lb_sex_icon_->setFixedSize(14, 14);
  auto* name_row = new QHBoxLayout();
  name_row->setSpacing(5);
  name_row->addStretch(1);
  name_row->addWidget(lb_big_name_);
  name_row->addWidget(lb_sex_icon_);
  name_row->addStretch(1);
  left->addLayout(name_row);
  lb_province_ = DetailLabel("lb_text_48", header);
  lb_province_->setFixedWidth(85);
  lb_province_->setAlignment(Qt::AlignCenter);
  left->addWidget(lb_province_, 0, Qt::AlignHCenter);
  first_row->addLayout(left);

  auto* middle = new QVBoxLayout();
  middle->setSpacing(7);
  middle->setContentsMargins(20, 8, 0, 0);
  lb_remark_name_ = DetailLabel("lb_text_350", header);
  btn_remark_name_ = DetailButton("btn_modify_name", 14, 14, header);
  auto* remark_row = DetailLine(QString::fromUtf8("备注名称"), lb_remark_name_, header);
  // The line holds the caption at index 0, the value at 1 and the stretch at 2. Inserting at 2
  // moves the stretch to 3 and puts the button right beside the name.
  remark_row->insertWidget(2, btn_remark_name_);
  middle->addLayout(remark_row);
  lb_grade_ = DetailLabel("lb_text_350", header);
  middle->addLayout(DetailLine(QObject::tr("STU_ITEM_DETAIL_LABEL"), lb_grade_, header));
  lb_term_ = DetailLabel("lb_text_350", header);
  lb_term_->setFixedWidth(120);
  middle->addLayout(DetailLine(QObject::tr("STU_ITEM_DETAIL_LABEL5"), lb_term_, header));
  lb_exclusive_balance_ = DetailLabel("lb_text_404", header);
  middle->addLayout(DetailLine(GetLiteralText("only_tea_fee"), lb_exclusive_balance_, header));
  // Placed in no layout and hidden; FillHeader still keeps its text current for PriceLabel.
  lb_price_ = DetailLabel("lb_text_11", header);
  lb_price_->hide();
  first_row->addLayout(middle);
  first_row->addStretch(1);

  auto* right = new QVBoxLayout();
  btn_start_rts_ = DetailButton("btn_my_student_call", 90, 90, header);
  right->addWidget(btn_start_rts_);
  right->addWidget(DetailLabel("lb_text_48", header, GetLiteralText("online_teach")), 0,
                   Qt::AlignHCenter);
  right->addStretch(1);
  first_row->addLayout(right);
  top_layout->addWidget(BuildActionRow());

  connect(btn_start_rts_, &QPushButton::clicked, this, &StuItemDetailFormEx::SlotStartRts);
  connect(btn_remark_name_, &QPushButton::clicked, this, &StuItemDetailFormEx::SlotDoRemarkName);
  return header;
}

QWidget* StuItemDetailFormEx::BuildActionRow() {
  auto* row_widget = new QWidget(this);
  auto* row = new QHBoxLayout(row_widget);
  row->setSpacing(25);
  row->setContentsMargins(35, 0, 35, 0);
  btn_create_error_book_ = DetailButton("btn_20", 120, 50, row_widget,
                                        QObject::tr("STU_ITEM_DETAIL_BTN_CREATE_ERROR_BOOK"));
  btn_trailcourse_ = DetailButton("btn_20", 120, 50, row_widget, QString::fromUtf8("发起试听课"));
  btn_send_msg_ =
      DetailButton("btn_20", 120, 50, row_widget, QObject::tr("STU_ITEM_DETAIL_BTN_SEND_MSG"));
  row->addWidget(btn_create_error_book_);
  row->addWidget(btn_trailcourse_);
  row->addWidget(btn_send_msg_);
  row->addStretch(1);
  // Qt calls connected slots in the order of connection, so the chat starter runs before the owner
  // hears SignalSwitchPage. Swapping the two connects would swap that.
  connect(btn_send_msg_, &QPushButton::clicked, this, &StuItemDetailFormEx::SlotSendMsg);
  connect(btn_send_msg_, &QPushButton::clicked, this, &StuItemDetailFormEx::SignalSwitchPage);
  connect(btn_trailcourse_, &QPushButton::clicked, this,
          &StuItemDetailFormEx::SlotStarTrailCourse);
  connect(btn_create_error_book_, &QPushButton::clicked, this,
          &StuItemDetailFormEx::SlotCreateErrorBook);
  return row_widget;
}

// The order counts. The record comes first because folder, header and requests read it; the ticket
// and the page numbers are renewed before the requests, which capture the one and send the other.
void StuItemDetailFormEx::LoadStudent(const MyStudentInfo& student) {
  student_ = student;
  // Loading the same student again also renews the ticket, so replies to the first load cannot add
  // their rows a second time.
  ticket_ = generation_.Next();
  ResetLists();
  BuildErrorBookCacheFolder();
  FillHeader();
  // Index 0 is the record page, matching the tab button that ResetLists has just checked.
  stacked_widget_->setCurrentIndex(0);
  ClearRecordRows();
  ClearErrorBookTiles();
  // Both first pages are requested now, though the error-book tiles are not laid out until that
  // tab is opened.
  RequestRecordPage();
  RequestErrorBookPage();
  RebuildCards();
}

// Each ElideLabelText follows its setText, because a later setText would put the full text back.
void StuItemDetailFormEx::FillHeader() {
  lb_big_name_->setText(QString::fromStdU16String(student_.parentName));
  ElideLabelText(lb_big_name_, 100);
  lb_grade_->setText(OrDashes(student_.grade) + "/" + OrDashes(student_.subject));
  // The style sheet picks the icon by object name, and Qt does not restyle a widget when its name
  // changes, hence the refresh. Gender 0 gives the male icon, any other value the female one.
  SetObjectNameAndRefresh(lb_sex_icon_, student_.gender == 0 ? "lb_icon_male" : "lb_icon_female");
  // A price of 80 reads "80.0" plus the unit; zero or less gives the no-price text.
  lb_price_->setText(student_.price > 0
                         ? QString::asprintf("%.1f", student_.price) + QObject::tr("COMMON_PRICE_UNIT")
                         : QObject::tr("COMMON_NO_PRICE"));
  // Two decimals here, so 12.5 reads "12.50".
  lb_exclusive_balance_->setText(QString::asprintf("%.2f", student_.relBalance) +
                                 QObject::tr("COMMON_YUAN"));
  lb_province_->setText(QObject::tr("COMMON_COME_FROM") + OrDashes(student_.province));
  // Without a remark the parent's name stands in, so the line is blank only when both are empty.
  lb_remark_name_->setText(QString::fromStdU16String(
      student_.remarkName.empty() ? student_.parentName : student_.remarkName));
  ElideLabelText(lb_remark_name_, 90);
  lb_term_->setText(OrDashes(student_.teachDuration));
  head_->LoadHeadImageWithCallback(GetHeadsDir(), student_.portraitUrl, nullptr);
}

void StuItemDetailFormEx::RebuildCards() {
  // takeAt hands over the layout item, not the widget, so both need deleting. The card goes
  // through deleteLater, so one whose signal is still being delivered is not destroyed in the
  // middle of it.
  while (QLayoutItem* item = card_column_->takeAt(0)) {
    if (item->widget() != nullptr) {
      item->widget()->deleteLater();
    }
    delete item;
  }
  for (const StuCardInfo& card : student_.cardInfos) {
    QWidget* widget = MyStudentManager::CreateStudentCard(card);
    // An entry that yields no widget is skipped; the cards after it are still added.
    if (widget == nullptr) {
      continue;
    }
    card_column_->addWidget(widget);
    // The card is known here only as a QWidget, which declares neither signal, so the connects go
    // by name. The compiler does not check these strings: after a rename the connect fails at run
    // time with a warning.
    connect(widget, SIGNAL(SignalTurnToErrorbook()), this, SLOT(SlotCreateErrorBook()));
    connect(widget, SIGNAL(SignalRemindErrorbook()), this, SLOT(SlotRemindErrorbook()));
  }
  fr_remind_->setVisible(!student_.cardInfos.empty());
}

void StuItemDetailFormEx::SetRemarkNameCallback(std::function<void()> callback) {
  remark_name_callback_ = std::move(callback);
}

// A remark can arrive after the panel has moved on to another student; the id check keeps it off
// the wrong header.
void StuItemDetailFormEx::SlotSetRemarkName(std::string usr_id, std::u16string remark) {
  if (usr_id != student_.parentId) {
    return;
  }
  if (!remark.empty()) {
    student_.remarkName = remark;
  }
  lb_remark_name_->setText(
      QString::fromStdU16String(remark.empty() ? student_.parentName : remark));
  ElideLabelText(lb_remark_name_, 90);
}

void StuItemDetailFormEx::SlotDoRemarkName() {
  // Calling an empty std::function throws, so the callback is tested as well as the student.
  if (ShowsStudent() && remark_name_callback_) {
    remark_name_callback_();
  }
}

// Blank before the list has given a student; an id that is no number is nobody's either.
bool StuItemDetailFormEx::ShowsStudent() const { return StudentUserId(student_) != 0; }

void StuItemDetailFormEx::SlotStartRts() {
  if (!ShowsStudent()) {
    // The call would go to user 0.
    return;
  }
  call_starter_(StudentCallRecord(student_, "pc_stu_item"));
}

// Starts the chat only. The page switch comes from the message button's second connection or from
// SlotRemindErrorbook.
void StuItemDetailFormEx::SlotSendMsg() {
  chat_starter_(StudentChatSession(student_));
}

// Does for a reminder card what the message button's two connections do, in the same order.
void StuItemDetailFormEx::SlotRemindErrorbook() {
  SlotSendMsg();
  emit SignalSwitchPage();
}

void StuItemDetailFormEx::SlotStarTrailCourse() {
  if (ShowsStudent()) {
    emit SignalShowPopTrailGuide(student_);
  }
}

// Reached from the action button and from a card's SignalTurnToErrorbook, so the check covers both
// ways in.
void StuItemDetailFormEx::SlotCreateErrorBook() {
  if (ShowsStudent()) {
    emit SignalTurnToCreatePage(student_);
  }
}

// The default paintEvent of a QWidget subclass draws no style sheet background, so the panel
// paints its own.
void StuItemDetailFormEx::paintEvent(QPaintEvent* /*event*/) { PaintStyledBackground(this); }
