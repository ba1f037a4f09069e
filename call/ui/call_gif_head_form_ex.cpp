/*
 * Builds the picture and status lines of a call and redraws them from one state number. The
 * constructor lays out the wave, portrait and labels and prepares a stopped timer. SetState then
 * clears the previous state's dots, and SetLines fills in the new texts and restarts the timer
 * where the state calls for it. From then on each timer tick runs SlotChangeDotState until the
 * next SetState or StopDots.
 */
#include "call/ui/call_gif_head_form_ex.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "ui_kit/custom_dynamic_widget.h"
#include "ui_kit/custom_head_form_ex.h"

namespace {

constexpr int kHeadSize = 114;
constexpr int kWaveSize = 250;
constexpr int kWaveLeft = 25;
constexpr int kWaveTop = 0;
constexpr int kWaveFrames = 15;
constexpr int kWaveFrameMs = 100;
constexpr int kNameWidth = 140;

QLabel* TextLabel(const char* object_name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(object_name);
  // Plain text keeps markup in a peer's name from being interpreted; it shows as typed.
  label->setTextFormat(Qt::PlainText);
  return label;
}

}  // namespace

CallGifHeadFormEx::CallGifHeadFormEx(const std::u16string& peer_name,
                                     const std::string& peer_head_url, QWidget* parent)
    : QWidget(parent) {
  wave_ = new CustomDynamicWidget(this);
  wave_->SetFrames(QPixmap("res/images/image_call/weave.png"), kWaveFrames, kWaveFrameMs);
  wave_->setFixedSize(kWaveSize, kWaveSize);
  wave_->move(kWaveLeft, kWaveTop);
  wave_->StartClockwise();
  wave_->lower();

  name_ = TextLabel("lb_text_370", this);
  tips1_ = TextLabel("lb_text_306", this);
  tips2_ = TextLabel("lb_text_306", this);
  dot_ = TextLabel("lb_text_306", this);
  // The fixed width keeps the centred status line from shifting as the number of dots changes.
  dot_->setFixedWidth(16);
  dot_->hide();
  name_->setText(QString::fromStdU16String(peer_name));
  ElideLabelText(name_, kNameWidth);

  head_ = new CustomHeadFormEx(kHeadSize, kHeadSize, this);
  head_->SetMaskImage(u"res/images/image_head/head_mask_114.png");
  head_->SetBorderImage(u"res/images/image_head/head_116.png");
  head_->LoadHeadImage(GetHeadsDir(), peer_head_url);
  // Centres the portrait on the wave: x is 25 + (250 - 114) / 2 = 93 and y is 0 + (250 - 114) / 2
  // = 68.
  head_->move(kWaveLeft + (kWaveSize - kHeadSize) / 2, kWaveTop + (kWaveSize - kHeadSize) / 2);
  // Name and status sit centred under the wave.
  auto* column = new QVBoxLayout(this);
  // The wave and portrait are placed by hand, outside this layout, so the top margin reserves
  // their room: 0 + 250 - 8 = 242, which lets the name overlap the wave's last 8 pixels.
  column->setContentsMargins(0, kWaveTop + kWaveSize - 8, 0, 0);
  column->setSpacing(6);
  column->addWidget(name_, 0, Qt::AlignHCenter);
  auto* status = new QHBoxLayout;
  status->addStretch();
  status->addWidget(tips1_);
  status->addWidget(dot_);
  status->addStretch();
  column->addLayout(status);
  column->addWidget(tips2_, 0, Qt::AlignHCenter);
  column->addStretch();
  head_->raise();
  name_->raise();

  dot_timer_ = new QTimer(this);
  dot_timer_->setInterval(kDotIntervalMs);
  connect(dot_timer_, &QTimer::timeout, this, &CallGifHeadFormEx::SlotChangeDotState);
}

CallGifHeadFormEx::~CallGifHeadFormEx() { wave_->Stop(); }

void CallGifHeadFormEx::StopDots() { dot_timer_->stop(); }

bool CallGifHeadFormEx::DotsRunning() const { return dot_timer_->isActive(); }

void CallGifHeadFormEx::SetLines(const QString& first, const QString& second, bool show_second,
                                 bool dots) {
  tips1_->setText(first);
  tips2_->setText(second);
  tips2_->setVisible(show_second);
  // Only switches dots on. A state without them relies on SetState having hidden the label and
  // stopped the timer first.
  if (dots) {
    dot_->show();
    dot_timer_->start();
  }
}

// The reset runs before the switch, so a number outside State keeps the old texts but loses its
// dots. trial_minutes matters only to kOutgoingTrial.
void CallGifHeadFormEx::SetState(int state, int trial_minutes) {
  dot_timer_->stop();
  dot_->hide();
  dot_count_ = 0;
  switch (state) {
    case kIncoming:
      SetLines(GetLiteralText("inviting_online"), QString(), false, true);
      break;
    case kBusyOrRejected:
      SetLines(QObject::tr("CALL_GIF_LB_TIP1_BUSSY"), QString(), false, false);
      break;
    case kOutgoing:
      SetLines(GetLiteralText("connecting_stu"), QString(), false, true);
      break;
    case kTimedOut:
      SetLines(QObject::tr("CALL_GIF_LB_TIP1_TIMEOUT"), QObject::tr("TEA_CALL_GIF_LB_TIP2_TIMEOUT"),
               true, false);
      break;
    case kConnecting:
      SetLines(GetLiteralText("connecting"), QString(), false, true);
      break;
    case kHungUp:
      SetLines(QObject::tr("CALL_GIF_LB_TIP1_HANGUP"), QString(), false, false);
      break;
    case kAcceptedElsewhere:
      SetLines(QObject::tr("CALL_GIF_LB_TIP1_ACCEPT_PEER"), QString(), false, false);
      break;
    case kRejectedElsewhere:
      SetLines(QObject::tr("CALL_GIF_LB_TIP1_REJECT_PEER"), QString(), false, false);
      break;
    case kOutgoingTrial:
      SetLines(GetLiteralText("inviting_free_online"),
               GetLiteralText("audition_last_time") + QString::number(trial_minutes) +
                   GetLiteralText("minute"),
               false, true);
      break;
    default:
      break;
  }
}

void CallGifHeadFormEx::SlotChangeDotState() {
  // Draws the count first and advances it afterwards, so successive ticks show 0, 1, 2, 3 and
  // again 0 dots, a cycle of 4 * 400 = 1600 ms.
  dot_->setText(QString(dot_count_, QChar('.')));
  dot_count_ = (dot_count_ + 1) % 4;
}
