/*
 * Builds and shows a small frameless-style box that holds a title bar, a line of text, a QR code
 * and a caption. The constructor makes the widgets and layouts, and InitWindow then gives them
 * their fixed sizes, shadow and final style names. ShowQrcodeBoxWindow is the way in: it asks the
 * window registry for an open box first, and makes a new one only when there is none.
 */
#include "login/ui/show_qrcode_box.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_registry.h"

ShowQrcodeBox::ShowQrcodeBox(const std::u16string& text, QWidget* parent) : BaseWindow(parent) {
  setWindowTitle(QStringLiteral("Form"));
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("frame"));
  frame_ = frame;
  FillWhite(frame_);
  TitleBar title = MakeTitleBar(frame_, QSize(), QMargins(11, 0, 15, 0), 0);
  title_bar_ = title.bar;
  title_label_ = MakeLabel(QStringLiteral("lb_title"), title_bar_, QSize(), QStringLiteral("提示"));
  title_label_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  close_button_ = MakeButton(QStringLiteral("btn_close"), title_bar_);
  title.row->addWidget(title_label_);
  title.row->addWidget(close_button_);

  top_text_ =
      MakeLabel(QStringLiteral("lb_top_text"), frame_, QSize(), QString::fromStdU16String(text));
  top_text_->setAlignment(Qt::AlignCenter);
  // Plain text keeps Qt from reading markup in the caller's string, so angle brackets show as
  // typed.
  top_text_->setTextFormat(Qt::PlainText);
  top_text_->setWordWrap(true);
  qrcode_ = MakeLabel(QStringLiteral("lb_qrcode"), frame_);
  bottom_text_ = MakeLabel(QStringLiteral("lb_bottom_text"), frame_, QSize(),
                           QStringLiteral("扫一扫，下载维克萨乐APP"));
  bottom_text_->setAlignment(Qt::AlignCenter);

  // The stretches on both sides keep the code centred, whatever width the row gets.
  auto* code_row = new QHBoxLayout();
  code_row->addStretch();
  code_row->addWidget(qrcode_);
  code_row->addStretch();
  auto* body = new QVBoxLayout();
  body->setSpacing(0);
  body->setContentsMargins(0, 15, 0, 0);
  body->addWidget(top_text_);
  body->addLayout(code_row);
  body->addWidget(bottom_text_);
  auto* frame_column = new QVBoxLayout(frame_);
  frame_column->setSpacing(0);
  frame_column->setContentsMargins(0, 0, 0, 0);
  frame_column->addWidget(title_bar_);
  // The stretch factor of 1 gives the body all the height that the title bar leaves.
  frame_column->addLayout(body, 1);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  // The 6-pixel margin leaves room around the frame for its shadow; without it the shadow would be
  // cut off at the window's edge.
  column->setContentsMargins(6, 6, 6, 6);
  column->addWidget(frame_);
}

void ShowQrcodeBox::InitWindow() {
  // With the 6-pixel margins the frame comes to 308 by 268, and the 35-pixel title bar leaves 233
  // for the body.
  setFixedSize(320, 280);
  setAttribute(Qt::WA_TranslucentBackground);
  close_button_->setFixedSize(15, 15);
  qrcode_->setFixedSize(120, 120);
  title_bar_->setFixedHeight(35);
  ApplyShadowEffect(GetGreyShadowEffect(0.5), frame_);
  setWindowTitle(GetLiteralText("tips"));
  // From here on the widgets carry the names that style rules select by, so a lookup by the
  // constructor's names, such as "lb_qrcode", no longer finds them.
  SetObjectNameAndRefresh(frame_, QStringLiteral("fr_1"));
  SetObjectNameAndRefresh(qrcode_, QStringLiteral("lb_app_qrcode"));
  SetObjectNameAndRefresh(bottom_text_, QStringLiteral("lb_text_363"));
  SetObjectNameAndRefresh(close_button_, QStringLiteral("btn_close_1"));
  SetObjectNameAndRefresh(title_label_, QStringLiteral("lb_text_28"));
  SetObjectNameAndRefresh(top_text_, QStringLiteral("lb_text_331"));
  connect(close_button_, &QPushButton::clicked, this, &QWidget::close);
}

void ShowQrcodeBox::SetText(const std::u16string& text) {
  top_text_->setText(QString::fromStdU16String(text));
}

// The class name doubles as the window id, which is why there can be a single box. The cast gives
// null when the registry has no such window.
ShowQrcodeBox* GetShowQrcodeBox() {
  return qobject_cast<ShowQrcodeBox*>(WindowRegistry::GetInstance().GetWindow(
      ShowQrcodeBox::kWindowName, ShowQrcodeBox::kWindowName));
}

void ShowQrcodeBoxWindow(const std::u16string& text) {
  ShowQrcodeBox* box = GetShowQrcodeBox();
  if (box != nullptr) {
    box->SetText(text);
  } else {
    box = new ShowQrcodeBox(text, nullptr);
    box->Create();
  }
  box->show();
}
