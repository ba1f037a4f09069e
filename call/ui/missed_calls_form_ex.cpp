/*
 * Shows and updates a small frameless notice about missed calls. ShowMissedCallsWindow is the way
 * in: it looks the notice up in the window registry and either creates it or passes the new call
 * to UpdateMissedCall. InitWindow builds the widgets and counts the first call, and later calls
 * replace the stored peer and time while the count goes on. Refresh turns that state into label
 * texts, so it has to run after each change and only once InitWindow has made the labels. Closing
 * hides the notice and resets the count; the call-back button hands the stored peer to the
 * callback.
 */
#include "call/ui/missed_calls_form_ex.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "foundation/string_util.h"
#include "ui_kit/window_placement.h"
#include "ui_kit/window_registry.h"

namespace {

constexpr int kMissedCallsWidth = 288;
constexpr int kMissedCallsHeight = 168;

// Plain text keeps a peer name that contains markup characters from being rendered as rich text.
// The object name is what a style sheet selects the label by.
QLabel* Label(const char* object_name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(object_name);
  label->setTextFormat(Qt::PlainText);
  label->setFixedHeight(15);
  return label;
}

}  // namespace

MissedCallsFormEx::MissedCallsFormEx(const PeerCallBasicInfo& peer, int64_t time_ms,
                                     CallBack call_back, QWidget* parent)
    : BaseWindow(parent), peer_(peer), time_ms_(time_ms), call_back_(std::move(call_back)) {}

void MissedCallsFormEx::InitWindow() {
  setWindowTitle(QObject::tr("TEA_MISSED_CALLS_WINDOW_TITLE"));
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // Boxes that open while it is in front stand on the window they belong to.
  MarkAsNotice(this);
  // The window is larger than its panel, and the strip around the panel has to stay see-through
  // for the shadow to show on the desktop.
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(kMissedCallsWidth, kMissedCallsHeight);
  auto* panel = new QWidget(this);
  panel->setObjectName("wid_5");
  panel->setAttribute(Qt::WA_StyledBackground);
  // Inside the 288 x 168 window this leaves 13 px on the left, 15 on the right, 9 above and 19
  // below, enough for the blur of 6 with its downward offset of 2. A larger shadow needs larger
  // margins.
  panel->setGeometry(13, 9, 260, 140);
  auto* bar = new QWidget(panel);
  bar->setObjectName("wid_title");
  bar->setFixedHeight(32);
  auto* bar_row = new QHBoxLayout(bar);
  bar_row->setContentsMargins(17, 0, 11, 0);
  title_ = Label("lb_text_6", bar);
  auto* close = new QPushButton(bar);
  close->setObjectName("btn_close_type_1");
  close->setFixedSize(15, 15);
  close->setCursor(Qt::PointingHandCursor);
  bar_row->addWidget(title_);
  bar_row->addStretch();
  bar_row->addWidget(close);
  auto* body = new QVBoxLayout;
  body->setContentsMargins(19, 14, 0, 16);
  name_ = Label("lb_text_4", panel);
  call_time_ = Label("lb_text_15", panel);
  callback_button_ = new QPushButton(panel);
  callback_button_->setObjectName("btn_text_8");
  callback_button_->setFixedHeight(18);
  callback_button_->setCursor(Qt::PointingHandCursor);
  body->addWidget(name_);
  body->addWidget(call_time_);
  body->addSpacing(8);
  body->addWidget(callback_button_, 0, Qt::AlignLeft);
  auto* column = new QVBoxLayout(panel);
  column->setContentsMargins(0, 0, 0, 0);
  column->addWidget(bar);
  column->addLayout(body);
  // Without a primary screen the position is left alone. On an available area of 1920 x 1040 the
  // corner lands at 1632, 872.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.width() - kMissedCallsWidth, area.height() - kMissedCallsHeight);
  }
  auto* shadow = new QGraphicsDropShadowEffect(panel);
  shadow->setOffset(0, 2);
  shadow->setBlurRadius(6);
  shadow->setColor(QColor(0, 0, 0, 30));
  panel->setGraphicsEffect(shadow);
  connect(close, &QPushButton::clicked, this, &MissedCallsFormEx::SlotClose);
  connect(callback_button_, &QPushButton::clicked, this, &MissedCallsFormEx::SlotCallback);
  // The call given to the constructor is counted here, so the first text shows 1 and
  // UpdateMissedCall continues with 2.
  ++count_;
  Refresh();
}

void MissedCallsFormEx::UpdateMissedCall(const PeerCallBasicInfo& peer, int64_t time_ms) {
  peer_ = peer;
  time_ms_ = time_ms;
  ++count_;
  Refresh();
}

void MissedCallsFormEx::Refresh() {
  // The division drops the milliseconds because the Qt call takes whole seconds. The result is in
  // local time on a 24-hour clock.
  const QString time = QDateTime::fromSecsSinceEpoch(time_ms_ / 1000).toString("yyyy-MM-dd hh:mm");
  title_->setText(QObject::tr("TEA_MISSED_CALLS_LB_TITLE_LEFT") + QString::number(count_) +
                  QObject::tr("MISSED_CALLS_LB_TITLE_RIGHT"));
  name_->setText(QString::fromStdU16String(peer_.peerName) +
                 QObject::tr("TEA_MISSED_CALLS_LB_NAME_RIGHT"));
  call_time_->setText(QObject::tr("MISSED_CALLS_LB_CALL_TIME_LEFT") + time);
  callback_button_->setText(QObject::tr("MISSED_CALLS_LB_CALLBACK"));
}

// Hides the window instead of destroying it, so a later call can reuse it; with the count back at
// 0, that call shows as 1.
void MissedCallsFormEx::SlotClose() {
  count_ = 0;
  hide();
}

// Builds a fresh request from the last peer only. The name is UTF-16 in the peer record and UTF-8
// in the request. An empty callback is allowed, and the notice stays open with its count
// unchanged.
void MissedCallsFormEx::SlotCallback() {
  One2OneCallInfo request;
  request.launchFrom = "Rts_chat";
  request.calleeId = peer_.calleeId;
  request.peerAccid = peer_.peerAccid;
  request.peerName = UTF16ToUTF8(peer_.peerName);
  request.peerLogoUrl = peer_.peerLogoUrl;
  if (call_back_) {
    call_back_(request);
  }
}

void ShowMissedCallsWindow(const PeerCallBasicInfo& peer, int64_t time_ms,
                           MissedCallsFormEx::CallBack call_back) {
  auto* open = qobject_cast<MissedCallsFormEx*>(
      WindowRegistry::GetInstance().GetWindow(u"MissedCallsFormEx", u"MissedCallsFormEx"));
  // An existing notice keeps the callback it was created with; the one passed in now is used only
  // when a new window is made.
  if (open) {
    open->UpdateMissedCall(peer, time_ms);
  } else {
    open = new MissedCallsFormEx(peer, time_ms, std::move(call_back));
    open->Create();
  }
  open->show();
  open->raise();
  open->activateWindow();
}
