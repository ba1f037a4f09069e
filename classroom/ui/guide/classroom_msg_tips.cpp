/*
 * Shows a small frameless tip box with three texts and an OK button, keeping at most one box
 * registered as open. ShowTips reuses the registered box or makes one, and OK closes it, which
 * also destroys it. The registration is a guarded pointer, so it reads as null once the box is
 * gone. As the box has no system title bar, the mouse handlers let the user drag it by its upper
 * band.
 */
#include "classroom/ui/guide/classroom_msg_tips.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"

namespace {

// The box is 20 pixels wider and 21 taller than its back panel (360 - 340, 311 - 290), which
// leaves a transparent rim for the shadow.
constexpr int kMsgTipsWidth = 360;
constexpr int kMsgTipsHeight = 311;
constexpr int kMsgTipsBackWidth = 340;
constexpr int kMsgTipsBackHeight = 290;
constexpr int kMsgTipsContentHeight = 67;
constexpr int kMsgTipsOkWidth = 100;
constexpr int kMsgTipsOkHeight = 48;
constexpr double kMsgTipsShadowOpacity = 0.5;

// The static is created on first use and shared by the functions below. QPointer resets itself
// when the box is deleted, so it does not dangle.
QPointer<ClassroomMsgTips>& MsgTipsOpenBox() {
  static QPointer<ClassroomMsgTips> open_box;
  return open_box;
}

QLabel* MakeMsgTipsContent(const QString& style_name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(style_name);
  label->setFixedHeight(kMsgTipsContentHeight);
  label->setWordWrap(true);
  return label;
}

}  // namespace

ClassroomMsgTips::ClassroomMsgTips(QWidget* parent) : QWidget(parent) {
  setObjectName("ClassRoomMsgTipsUi");
  // Without a translucent window the rim around the back panel would be painted solid and spoil
  // the shadow.
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(kMsgTipsWidth, kMsgTipsHeight);

  auto* outer = new QVBoxLayout(this);
  auto* back = new QWidget(this);
  back->setObjectName("wid_1");
  back->setAttribute(Qt::WA_StyledBackground);
  back->setFixedSize(kMsgTipsBackWidth, kMsgTipsBackHeight);
  ApplyShadowEffect(GetGreyShadowEffect(kMsgTipsShadowOpacity), back);
  outer->addWidget(back);
  auto* column = new QVBoxLayout(back);
  column->setSpacing(0);
  column->setContentsMargins(0, 0, 0, 0);

  wid_title_ = new QWidget(back);
  wid_title_->setObjectName("wid_title");
  wid_title_->setAttribute(Qt::WA_StyledBackground);
  wid_title_->setFixedHeight(kTitleHeight);
  auto* title_row = new QHBoxLayout(wid_title_);
  title_row->setSpacing(0);
  title_row->setContentsMargins(12, 0, 0, 0);
  lb_title_ = new QLabel(QStringLiteral("提示"), wid_title_);
  lb_title_->setObjectName("lb_text_28");
  title_row->addWidget(lb_title_);
  column->addWidget(wid_title_);

  auto* body = new QWidget(back);
  body->setObjectName("wid_4");
  body->setAttribute(Qt::WA_StyledBackground);
  auto* body_column = new QVBoxLayout(body);
  // Read this before the next line overwrites it: it is the style's default margin, reused as
  // padding. With a default of 9, the body's margins become 5, 9, 9, 3.
  const int spacing = body_column->contentsMargins().top();
  body_column->setContentsMargins(5, spacing, spacing, 3);
  auto* texts = new QVBoxLayout;
  texts->setContentsMargins(12, 0, spacing, spacing);
  lb_content_[0] =
      MakeMsgTipsContent("lb_text_345", GetLiteralText("classroom_vedio_vesion_support"), body);
  lb_content_[1] = MakeMsgTipsContent("lb_text_345", GetLiteralText("vedio_error_reasons"), body);
  lb_content_[2] = MakeMsgTipsContent(
      "lb_text_503",
      QStringLiteral("\n* 为保障上课质量，开启视频时，将不会打开学生麦克风\n"
                     "* 学生举手后，老师可以点击“允许发言”打开学生麦克风\n              "),
      body);
  for (QLabel* label : lb_content_) {
    texts->addWidget(label);
  }
  body_column->addLayout(texts);
  auto* button_row = new QHBoxLayout;
  btn_ok_ = new QPushButton(GetLiteralText("ok"), body);
  btn_ok_->setObjectName("btn_12");
  btn_ok_->setFixedSize(kMsgTipsOkWidth, kMsgTipsOkHeight);
  btn_ok_->setCursor(Qt::PointingHandCursor);
  button_row->addWidget(btn_ok_);
  body_column->addLayout(button_row);
  column->addWidget(body);

  // Closing is enough to free the box, because WA_DeleteOnClose is set.
  connect(btn_ok_, &QPushButton::clicked, this, &QWidget::close);
}

// The comparison keeps the end of some other box from clearing the registered one.
ClassroomMsgTips::~ClassroomMsgTips() {
  if (MsgTipsOpenBox() == this) {
    MsgTipsOpenBox() = nullptr;
  }
}

ClassroomMsgTips* ClassroomMsgTips::ShowTips() {
  if (MsgTipsOpenBox().isNull()) {
    MsgTipsOpenBox() = new ClassroomMsgTips;
  }
  MsgTipsOpenBox()->show();
  return MsgTipsOpenBox();
}

// Null when no box is registered; unlike ShowTips, it does not create one.
ClassroomMsgTips* ClassroomMsgTips::OpenTips() { return MsgTipsOpenBox(); }

// Valid indexes are 0 to 2; others give null.
QLabel* ClassroomMsgTips::ContentLabel(int index) const {
  return index >= 0 && index < 3 ? lb_content_[index] : nullptr;
}

// The band is measured from the top of the whole box, not of the title bar, and reaches
// kTitleGrabMargin below the title's height.
void ClassroomMsgTips::mousePressEvent(QMouseEvent* event) {
  if (event->pos().y() <= wid_title_->height() + kTitleGrabMargin &&
      event->button() == Qt::LeftButton) {
    dragging_ = true;
    // The cursor's place inside the box: a press at (500, 300) on a box at (400, 250) gives (100,
    // 50).
    grab_offset_ = event->globalPos() - pos();
    press_point_ = event->globalPos();
  }
  QWidget::mousePressEvent(event);
}

void ClassroomMsgTips::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ && event->buttons() != Qt::NoButton) {
    // A small shake of the hand on the title is no drag yet.
    if ((event->globalPos() - press_point_).manhattanLength() > QApplication::startDragDistance()) {
      // From that press, a move to (520, 300) is 20 pixels long; if the drag distance is 10, the
      // box goes to (420, 250). The length is always taken from the press point, so near it the
      // box stays where it last was.
      move(event->globalPos() - grab_offset_);
      grab_offset_ = event->globalPos() - pos();
    }
  }
  QWidget::mouseMoveEvent(event);
}

// Releasing any button ends the drag, not just the left one.
void ClassroomMsgTips::mouseReleaseEvent(QMouseEvent* event) {
  dragging_ = false;
  QWidget::mouseReleaseEvent(event);
}
