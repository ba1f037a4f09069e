/*
 * Lays out one demand as a card in three columns and runs its countdown and pickup. SetCaseInfo
 * copies the record and fills the labels, the ring and the button; after that the card changes
 * only through slots and hover events. The owner must drive SlotUpdateTime once a second, as the
 * card has no timer of its own. A click sends the request, and its answer returns through
 * SignalPickCaseEnd to SlotPickCaseEnd. The button's state is shared by filling, countdown and
 * pickup, so a change to one must respect the others.
 */
#include "homepage/ui/case_item_form_ex.h"

#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/text_measure.h"
#include "foundation/widgets/widget_effects.h"
#include "homepage/api/api_case.h"
#include "homepage/ui/centred_row.h"
#include "homepage/ui/round_process_bar.h"
#include "ui_kit/case_tooltip_form_ex.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/hover_label.h"
#include "ui_kit/message_facade.h"

namespace {

// Given to the ring widget and to both of its ring lists, so that the three sizes agree.
constexpr int kCaseRingSize = 56;
constexpr double kCaseShadowAlpha = 0.5;

// Names and comments come from students: shown as text, never as markup.
QLabel* CasePlainLabel(const QString& object_name, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(object_name);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The label gets no text or picture here; the fixed side gives it room in the layout.
QLabel* CaseIcon(const QString& object_name, QWidget* parent, int side) {
  auto* icon = new QLabel(parent);
  icon->setObjectName(object_name);
  icon->setFixedSize(side, side);
  return icon;
}

// Any value other than the four listed, the empty string included, falls through to the "others"
// text.
QString CaseSourceText(const std::string& source) {
  if (source == "pc") {
    return QObject::tr("CASE_ITEM_LB_ORDER_SOURCE_0");
  }
  if (source == "mobile") {
    return QObject::tr("CASE_ITEM_LB_ORDER_SOURCE_1");
  }
  if (source == "web") {
    return QObject::tr("CASE_ITEM_LB_ORDER_SOURCE_2");
  }
  if (source == "xcx") {
    return GetLiteralText("wechat_app");
  }
  return GetLiteralText("others");
}

}  // namespace

// Most children start under the card itself and move to fr_main_ or a column when a layout takes
// them in. fr_main_ is declared first in the class because the build methods use it as a parent.
CaseItemFormEx::CaseItemFormEx()
    : fr_main_(new QFrame(this)),
      lb_name_(CasePlainLabel("lb_text_8", this)),
      lb_province_(CasePlainLabel("lb_text_5", this)),
      lb_property_(CasePlainLabel("lb_text_5", this)),
      lb_src_(CasePlainLabel("lb_text_5", this)),
      lb_price_(CasePlainLabel("lb_text_406", this)),
      lb_count_(CasePlainLabel("lb_text_329", this)),
      btn_getcase_(new QPushButton(this)),
      head_(new CustomHeadFormEx(66, 66, this)),
      ring_(new RoundProcessBar(this, kCaseRingSize)),
      comment_(new HoverLabel(this)),
      new_mark_(new QLabel(this)) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  auto* card_layout = new QVBoxLayout(this);
  card_layout->setSpacing(0);
  card_layout->setContentsMargins(6, 6, 6, 6);
  card_layout->addWidget(fr_main_);
  fr_main_->setObjectName("fr_1");
  fr_main_->setFrameShape(QFrame::NoFrame);
  fr_main_->setFrameShadow(QFrame::Raised);
  ApplyShadowEffect(GetBlueShadowEffectSmall(kCaseShadowAlpha), fr_main_);
  auto* row = new QHBoxLayout(fr_main_);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(BuildLeft());
  row->addLayout(BuildMiddle());
  row->addWidget(BuildRight());

  btn_getcase_->setText(GetLiteralText("grab_order"));
  new_mark_->setObjectName("lb_case_new_corner");
  new_mark_->setFixedSize(42, 42);
  // The mark is in no layout and stays a direct child of the card. Being created after fr_main_,
  // it is stacked above it, so the corner shows over the frame.
  new_mark_->move(6, 4);
  new_mark_->hide();

  connect(btn_getcase_, &QPushButton::clicked, this, &CaseItemFormEx::SlotPickCase);
  connect(comment_, &HoverLabel::SignalHover, this, &CaseItemFormEx::SlotShowToolTip);
  connect(comment_, &HoverLabel::SignalLeave, this, &CaseItemFormEx::SlotHideToolTip);
  connect(this, &CaseItemFormEx::SignalPickCaseEnd, this, &CaseItemFormEx::SlotPickCaseEnd);
}

// The left and right columns have fixed widths and the middle takes the rest: a card 397 wide
// leaves 397 - 12 of margins - 104 - 116 = 165.
QWidget* CaseItemFormEx::BuildLeft() {
  auto* left = new QWidget(fr_main_);
  left->setFixedWidth(104);
  auto* column = new QVBoxLayout(left);
  column->setSpacing(0);
  column->setContentsMargins(0, 20, 0, 20);
  head_->SetMaskImage(u"res/images/image_head/head_mask.png");
  auto* head_row = MakeCentredRow({head_});
  head_row->setContentsMargins(0, 0, 0, 6);
  column->addLayout(head_row);
  lb_name_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  lb_name_->setAlignment(Qt::AlignCenter);
  column->addWidget(lb_name_);
  lb_province_->setFixedHeight(13);
  column->addLayout(MakeCentredRow({CaseIcon("lb_icon_province_2", left, 13), lb_province_}, 6));
  return left;
}

// Returns a layout without a parent; the constructor's addLayout takes ownership of it and places
// its widgets under fr_main_.
QLayout* CaseItemFormEx::BuildMiddle() {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(13);
  grid->setVerticalSpacing(11);
  grid->setContentsMargins(0, 20, 0, 20);
  const QString icons[] = {"lb_icon_grade_subject", "lb_icon_source", "lb_icon_rel_balance",
                           "lb_icon_teach_duration"};
  // Pairs with icons by position, so both arrays and the loop bound of 4 must change together. The
  // fourth row holds the comment; the teaching duration is part of lb_property_.
  QLabel* texts[] = {lb_property_, lb_src_, lb_price_, comment_};
  comment_->setObjectName("lb_text_5");
  comment_->setTextFormat(Qt::PlainText);
  for (int row = 0; row < 4; ++row) {
    grid->addWidget(CaseIcon(icons[row], fr_main_, 14), row, 0);
    grid->addWidget(texts[row], row, 1);
  }
  return grid;
}

QWidget* CaseItemFormEx::BuildRight() {
  auto* right = new QWidget(fr_main_);
  right->setFixedWidth(116);
  auto* column = new QVBoxLayout(right);
  column->setSpacing(11);
  column->setContentsMargins(0, 18, 0, 10);
  ring_->SetBackgroundRings({{QColor("#e6e6e6"), kCaseRingSize, 4}});
  ring_->SetForegroundRings({{QColor("#38a1f6"), kCaseRingSize, 4}});
  ring_->SetRemainLabelObjectName("lb_text_9");
  ring_->SetTimeLabelObjectName("lb_text_9");
  column->addLayout(MakeCentredRow({ring_}));
  auto* count_row = new QHBoxLayout;
  count_row->setSpacing(0);
  QLabel* title = CasePlainLabel("lb_text_4", right);
  title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  title->setText(u8"已抢：");
  count_row->addWidget(title);
  count_row->addWidget(lb_count_);
  column->addLayout(count_row);
  btn_getcase_->setObjectName("btn_14");
  btn_getcase_->setFixedSize(88, 36);
  btn_getcase_->setCursor(Qt::PointingHandCursor);
  column->addLayout(MakeCentredRow({btn_getcase_}));
  return right;
}

QLabel* CaseItemFormEx::CommentLabel() const { return comment_; }

// Nothing here enables the button again, so a card is meant to be filled once; CaseWindowFormEx
// makes a new card for each demand.
void CaseItemFormEx::SetCaseInfo(const StudentCaseInfo& demand) {
  demand_ = demand;
  demand_id_ = demand.demandId;
  full_comment_ = demand.comment;
  head_->LoadHeadImageWithCallback(GetHeadsDir(), demand.portraiUrl, {});
  lb_name_->setText(ElideTextToWidth(demand.name, 0, 14, 100, true));
  lb_province_->setText(QString::fromStdU16String(demand.province));
  lb_property_->setText(QString::fromStdU16String(demand.grade + u"/" + demand.subject + u"/" +
                                                  demand.teachDuration));
  lb_src_->setText(CaseSourceText(demand.source));
  ShowPickedCount(demand.pickedNum);
  // Prices get one decimal: 80 and 120.5 show as 80.0 and 120.5, joined by the wave text and
  // followed by the unit.
  lb_price_->setText(QString::number(demand.priceMin, 'f', 1) + QObject::tr("COMMON_WAVE") +
                     QString::number(demand.priceMax, 'f', 1) + QObject::tr("COMMON_PRICE_UNIT"));
  // A comment that is a lone line break counts as none, since it would show as a blank row.
  const bool has_comment = !demand.comment.empty() && demand.comment != u"\n";
  comment_->setText(has_comment ? ElideTextToWidth(demand.comment, 0, 13, 150, false)
                                : QObject::tr("COMMON_NONE"));
  if (demand.isPicked) {
    btn_getcase_->setText(QObject::tr("CASE_ITEM_BTN_GETCASE_1"));
    btn_getcase_->setEnabled(false);
  } else {
    btn_getcase_->setText(GetLiteralText("grab_order"));
  }
  // Checked after isPicked so that it wins: a demand that is both picked and out of picks shows
  // this text.
  if (demand.remainPicks == 0) {
    btn_getcase_->setText(QObject::tr("CASE_ITEM_BTN_GETCASE_2"));
    btn_getcase_->setEnabled(false);
  }
  remain_seconds_ = static_cast<int>(static_cast<uint32_t>(demand.remainSeconds));
  ring_->SetRemainTime(remain_seconds_, true);
  new_mark_->setVisible(demand.isNew && !demand.isPicked);
}

// A count of 4 shows as 4/20.
void CaseItemFormEx::ShowPickedCount(int count) {
  lb_count_->setText(QString::number(count) + "/" + QString::number(kPickLimit));
}

// Counts ticks, not clock time. Zero is still an open second: from 1, the first tick shows 0 and
// leaves the button alone, and the second reaches -1 and closes it. Later ticks go further below
// zero and stay in the expired branch, which SlotPickCaseEnd also relies on.
void CaseItemFormEx::SlotUpdateTime() {
  --remain_seconds_;
  if (remain_seconds_ < 0) {
    btn_getcase_->setText(QObject::tr("CASE_ITEM_BTN_GETCASE_3"));
    btn_getcase_->setEnabled(false);
    return;
  }
  ring_->SetRemainTime(remain_seconds_, false);
}

void CaseItemFormEx::SlotPickCase() {
  if (demand_.isPicked) {
    return;
  }
  // Disabled until the answer comes, so a second click cannot send the same request twice.
  btn_getcase_->setEnabled(false);
  ApiPickupDemand(demand_id_,
                  WeakOnGui<PickupDemandCallback>(*this, [this](int code, std::u16string message) {
                    emit SignalPickCaseEnd(code, message);
                  }));
}

void CaseItemFormEx::SlotPickCaseEnd(int code, std::u16string message) {
  // The countdown may have run out while the pickup was under way.
  const bool expired = remain_seconds_ < 0;
  // A refused pickup leaves the button ready for another try unless the time ran out. This must
  // come before the success branch, which disables the button for good.
  btn_getcase_->setEnabled(!expired);
  if (code != 0) {
    ShowToast(message, 3);
    return;
  }
  ShowToast(QObject::tr("COMMON_ROB_BILL_SUCCESS").toStdU16String(), 3);
  btn_getcase_->setText(QObject::tr("CASE_ITEM_BTN_GETCASE_1"));
  btn_getcase_->setEnabled(false);
  // Worked out from the count loaded with the record, not from a new query: 4 picked before
  // becomes 5/20.
  ShowPickedCount(demand_.pickedNum + 1);
}

void CaseItemFormEx::SetMouseTracking(bool on) {
  setAttribute(Qt::WA_MouseTracking, on);
  fr_main_->setAttribute(Qt::WA_MouseTracking, on);
}

// Shows the full comment only when the label holds something else, that is, when the text was
// shortened to fit.
void CaseItemFormEx::SlotShowToolTip() {
  if (full_comment_.empty() || QString::fromStdU16String(full_comment_) == comment_->text()) {
    return;
  }
  SetMouseTracking(true);
  CaseTooltipFormEx* tooltip = CaseTooltipFormEx::GetInstance();
  QString text = QString::fromStdU16String(full_comment_);
  CaseTooltipFormEx::SetTipText(text);
  // Placed 10 right of and below the cursor, and before show, so that the tip does not appear
  // elsewhere first.
  tooltip->move(QCursor::pos() + QPoint(10, 10));
  tooltip->show();
}

void CaseItemFormEx::SlotHideToolTip() {
  SetMouseTracking(false);
  // Asks for the existing tooltip, which may be null, so that leaving a label does not need one to
  // have been made.
  if (CaseTooltipFormEx* tooltip = CaseTooltipFormEx::GetExisting()) {
    tooltip->hide();
  }
}

// The first hover counts as having seen the demand: the mark goes, and only SetCaseInfo could
// bring it back. The wider shadow lasts until leaveEvent.
void CaseItemFormEx::enterEvent(QEvent* event) {
  if (!new_mark_->isHidden()) {
    new_mark_->hide();
  }
  ApplyShadowEffect(GetBlueShadowEffect(kCaseShadowAlpha), fr_main_);
  QWidget::enterEvent(event);
}

void CaseItemFormEx::leaveEvent(QEvent* event) {
  ApplyShadowEffect(GetBlueShadowEffectSmall(kCaseShadowAlpha), fr_main_);
  QWidget::leaveEvent(event);
}
