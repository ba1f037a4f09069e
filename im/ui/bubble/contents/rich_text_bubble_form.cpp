#include "im/ui/bubble/contents/rich_text_bubble_form.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <algorithm>

#include "foundation/widgets/text_measure.h"
#include "im/ui/bubble/contents/bubble_look.h"
#include "im/ui/menu/my_menu.h"
#include "ui_kit/rich_label_measure.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/window_placement.h"

namespace {

constexpr int kRichTextBubbleFormPadding = 12;
constexpr int kRichTextBubbleFormFontPixels = 13;
constexpr int kMinLabelWidth = 24;
constexpr int kMinLabelHeight = 20;
// Narrower texts sit in the middle of their bubble.
constexpr int kCentredBelowWidth = 115;
constexpr int kCopyItem = 0;
constexpr int kItemEnabled = 0;

}  // namespace

RichTextBubbleForm::RichTextBubbleForm(const RichTextBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {
  MakeFrameless(this);
  setObjectName(QStringLiteral("RichTextBubbleFormUI"));
  // Placed by hand, not by a layout: a layout asks the label for its size hints,
  // and each of those lays the whole text out again.
  label_ = new QLabel(this);
  label_->move(kRichTextBubbleFormPadding, kRichTextBubbleFormPadding);
  label_->setFont(InterfaceFont(kRichTextBubbleFormFontPixels, false));
  // The display HTML has the peer's text escaped already; only emoji are markup.
  label_->setTextFormat(Qt::RichText);
  label_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
  label_->setWordWrap(true);
  label_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(label_, &QLabel::customContextMenuRequested, this, &RichTextBubbleForm::SlotMenuRequest);
  ShowText();
}

RichTextBubbleForm::~RichTextBubbleForm() = default;

void RichTextBubbleForm::SetSendState(int state) { ShowSendStateToast(state); }

bool RichTextBubbleForm::Refill(const BaseBubbleInfo& record) {
  const auto* info = dynamic_cast<const RichTextBubbleInfo*>(&record);
  if (info == nullptr) {
    return false;
  }
  info_ = *info;
  if (menu_) {
    menu_->hide();
  }
  ShowText();
  return true;
}

void RichTextBubbleForm::ShowText() {
  const QString html =
      CentreInlinePictures(BreakLongRuns(QString::fromStdString(info_.GetDisplayHtml()), true));
  label_->ensurePolished();
  RichLabelMeasure measure(html, label_->font());
  // The record's measure leaves less room for an emoji than its picture takes: the
  // label's own unwrapped width counts too, up to the maximum.
  const int max_width = info_.GetMaxWidth();
  const int natural = info_.GetWidth() >= max_width ? 0 : measure.NaturalWidth();
  const int width = std::clamp(std::max(info_.GetWidth(), natural), 0, max_width);
  const Qt::Alignment alignment = width < kCentredBelowWidth ? (Qt::AlignHCenter | Qt::AlignTop)
                                                             : (Qt::AlignLeft | Qt::AlignTop);
  // The height follows the wrapped text at that width, however long it is.
  const int w = std::max(width, kMinLabelWidth);
  const int h = std::max(measure.HeightForWidth(w, alignment), kMinLabelHeight);
  label_->setAlignment(alignment);
  label_->setText(html);
  setFixedSize(w + 2 * kRichTextBubbleFormPadding, h + 2 * kRichTextBubbleFormPadding);
  label_->setFixedSize(w, h);
  SetObjectNameAndRefresh(this, BubbleObjectName(info_.GetDirection()));
}

void RichTextBubbleForm::SlotCopy(bool) {
  // The selection when there is one, else the whole message as it was typed.
  const QString selected = WithoutRunBreaks(label_->selectedText());
  QApplication::clipboard()->setText(selected.isEmpty() ? QString::fromStdString(info_.GetText())
                                                        : selected);
}

void RichTextBubbleForm::SlotMenuRequest(const QPoint& pos) {
  if (!menu_) {
    menu_ = std::make_unique<MyMenu>(ToWeakCallback([this](int id) {
      if (id == kCopyItem) {
        SlotCopy(false);
      }
    }));
    menu_->AddItem(kCopyItem, L"复制", kItemEnabled);
  }
  PlaceAtPoint(menu_.get(), label_->mapToGlobal(pos));
  menu_->show();
}

void RichTextBubbleForm::paintEvent(QPaintEvent*) { PaintStyledBackground(this); }
