/*
 * Shows the channel lines as radio buttons and lets the user switch after a confirmation.
 * ChannelLineManager delivers the list and the result of a switch as signals, while RequestLines
 * and ConfirmSwitch send the requests. A line's position is the shared key: it is the index in
 * lines_ and overlays_, the button's id in the group and the value of current_index_. Between a
 * confirmed switch and its answer, current_index_ already names the new line while the checked
 * button still shows the old one.
 */
#include "settings/ui/channel_line_widget.h"

#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "settings/channel_line_manager.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"

namespace {

const QString kLineButtonStyle = QStringLiteral("QRadioButton{font-size:16px;}");
constexpr int kLinesPerRow = 3;
constexpr int kLineRowHeight = 70;
constexpr int kNoticeSeconds = 3;

// The pop-up has no parent widget, so it is a window of its own and is not deleted along with the
// line widget.
ConfirmationPopUpForm* MakeLinePopUp(const std::u16string& content) {
  auto* form = new ConfirmationPopUpForm(nullptr);
  form->SetTitle(GetLiteralTextW("switch_network"));
  form->ShowTextPage();
  form->HideHeadline();
  form->SetContent(content);
  return form;
}

}  // namespace

ChannelLineWidget::ChannelLineWidget(std::function<void(int)> height_changed, QWidget* parent)
    : QWidget(parent), height_changed_(std::move(height_changed)) {
  BuildForm();
  ChannelLineManager* manager = ChannelLineManager::GetInstance();
  connect(manager, &ChannelLineManager::SignalGetChannelList, this,
          &ChannelLineWidget::SlotGetChannelList);
  connect(manager, &ChannelLineManager::SignalSwitchLine, this,
          &ChannelLineWidget::SlotSwitchLine);
}

void ChannelLineWidget::BuildForm() {
  auto* layout_main = new QVBoxLayout(this);
  layout_main->setSpacing(0);
  layout_main->setContentsMargins(0, 0, 0, 20);
  flow_ = new FlowLayout(0, 35, 5);
  layout_main->addLayout(flow_);
  layout_main->addStretch();
  auto* tips_layout = new QVBoxLayout();
  tips_layout->setContentsMargins(10, 0, 0, 0);
  lb_net_tips_ = MakeLabel("lb_text_310", this, QSize(560, 45),
                           GetLiteralText("online_before_warning"));
  lb_net_tips_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  lb_net_tips_->setWordWrap(true);
  tips_layout->addWidget(lb_net_tips_);
  layout_main->addLayout(tips_layout);
  buttons_ = new QButtonGroup(this);
  buttons_->setExclusive(true);
}

void ChannelLineWidget::RequestLines() {
  // One request at a time, and none once lines are held. A failed or empty answer leaves lines_
  // empty, so a later call asks again.
  if (asking_ || !lines_.empty()) {
    return;
  }
  asking_ = true;
  ChannelLineManager::GetInstance()->GetChannelList();
}

void ChannelLineWidget::SlotGetChannelList(int code, std::u16string msg,
                                           std::vector<ChannelLineInfo> vec_info) {
  // Cleared before the error check, or one failure would block further requests.
  asking_ = false;
  if (code != 0) {
    ShowTimedMsgBox(msg, QObject::tr("COMMON_HINT").toStdU16String(), kNoticeSeconds);
    return;
  }
  // Copied before the loop below edits vec_info, so lines_ keeps the status values as the service
  // sent them.
  lines_ = vec_info;
  // Worked out once before the loop, because the loop itself sets status. With two lines, neither
  // in use and the second recommended, the second is shown as current and current_index_ becomes
  // 1.
  const bool none_in_use = std::none_of(vec_info.begin(), vec_info.end(),
                                        [](const ChannelLineInfo& line) { return line.status; });
  for (size_t j = 0; j < vec_info.size(); ++j) {
    ChannelLineInfo& line = vec_info[j];
    // Without a line in use the service's recommendation stands in for it.
    if (none_in_use && line.recommend) {
      line.status = true;
    }
    AddItem(line, static_cast<int>(j));
  }
}

void ChannelLineWidget::AddItem(const ChannelLineInfo& line, int position) {
  auto* container = new QWidget(this);
  container->setFixedSize(170, 66);
  auto* row = new QHBoxLayout(container);
  auto* column = new QVBoxLayout();
  row->addStretch();
  row->addLayout(column);
  row->addStretch();

  auto* button = new QRadioButton(QString::fromStdU16String(line.name), container);
  button->setObjectName("rbtn_1");
  button->setStyleSheet(kLineButtonStyle);
  button->setFixedWidth(160);
  column->addWidget(button);
  // The position becomes the button's id, which button() and checkedId() work with later.
  buttons_->addButton(button, position);
  QLabel* score = MakeLabel("lb_text_306", container, QSize(),
                            GetLiteralText("stable_value").arg(line.score));
  score->setTextFormat(Qt::PlainText);
  column->addWidget(score);

  // A clear sheet over the whole item takes the mouse events, so a click never checks the radio
  // button directly. The check moves only from code, after the service has answered.
  auto* overlay = new QWidget(container);
  overlay->setAttribute(Qt::WA_TranslucentBackground);
  overlay->setGeometry(0, 0, container->width(), container->height());
  overlay->raise();
  // The filter finds a line by the overlay's place in overlays_, so overlays must be added in the
  // same order as the lines.
  overlay->installEventFilter(this);

  if (line.status) {
    current_index_ = position;
    button->setChecked(true);
  }
  flow_->addWidget(container);
  overlays_.push_back(overlay);
  if (height_changed_) {
    // Division rounded up to whole rows: 3 buttons give 5 / 3 = 1 row and 70 pixels, 4 give 6 / 3
    // = 2 rows and 140.
    const int rows = (static_cast<int>(buttons_->buttons().size()) + kLinesPerRow - 1) / kLinesPerRow;
    height_changed_(rows * kLineRowHeight);
  }
}

bool ChannelLineWidget::eventFilter(QObject* watched, QEvent* event) {
  const auto found = std::find(overlays_.begin(), overlays_.end(), watched);
  if (found != overlays_.end()) {
    const int position = static_cast<int>(found - overlays_.begin());
    const QEvent::Type type = event->type();
    // The current line keeps its look under the mouse; the others take the hover name on entry and
    // the plain one on leaving.
    if ((type == QEvent::Enter || type == QEvent::Leave) && position != current_index_) {
      SetHoverLook(position, type == QEvent::Enter ? "rbtn_2" : "rbtn_1");
    } else if (type == QEvent::MouseButtonPress) {
      ConfirmSwitch(position);
    }
  }
  // The event is only observed here, and the base class decides whether it goes on to the overlay.
  return QWidget::eventFilter(watched, event);
}

void ChannelLineWidget::SetHoverLook(int position, const QString& object_name) {
  QAbstractButton* button = buttons_->button(position);
  // QButtonGroup returns null for an id it does not hold.
  if (button != nullptr) {
    SetObjectNameAndRefresh(button, object_name);
    button->setStyleSheet(kLineButtonStyle);
  }
}

void ChannelLineWidget::ConfirmSwitch(int position) {
  // Taken when the pop-up opens, because the callback overwrites current_index_ before it could be
  // compared.
  const bool is_current = position == current_index_;
  ConfirmationPopUpForm* form = MakeLinePopUp(GetLiteralTextW("if_switch_success"));
  form->SetRightButtonCallback(ToWeakCallback([this, position, is_current] {
    // Checked when the user confirms, since the pop-up stays open for a while and lines_ is read
    // only then.
    if (position < 0 || position >= static_cast<int>(lines_.size())) {
      return;
    }
    // Moved ahead of the answer so that SlotSwitchLine knows which button to check on success.
    current_index_ = position;
    ChannelLineManager::GetInstance()->SwitchLine(lines_[position].channel,
                                                  is_current ? "true" : "false");
  }));
  form->show();
}

void ChannelLineWidget::SlotSwitchLine(int code, std::u16string msg) {
  ConfirmationPopUpForm* form =
      MakeLinePopUp(code == 0 ? GetLiteralTextW("switch_success") : msg);
  form->HideLeftButton();
  form->SetRightButtonText(GetLiteralTextW("ok"));
  if (code != 0) {
    if (buttons_->checkedId() >= 0) {
      current_index_ = buttons_->checkedId();
    }
  } else if (QAbstractButton* button = buttons_->button(current_index_)) {
    button->setChecked(true);
  }
  form->show();
}
