/*
 * Lays out the tip, the count-down label and the voice button in one centred row. A click only
 * emits SignalGetVoiceCode; the count-down begins when the owner calls StartCountDown.
 */
#include "login/ui/voice_code_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "login/ui/count_down_text.h"
#include "ui_kit/widget_factory.h"

VoiceCodeRow::VoiceCodeRow(QWidget* parent)
    : QWidget(parent), count_down_([this](int seconds_left) {
        // The label and button are still null when this lambda is made, which is fine because it
        // first runs from Start.
        ShowCountDown(count_down_label_, voice_button_, seconds_left);
      }) {
  QLabel* tip = MakeLabel(QStringLiteral("lb_text_358"), this, QSize(),
                          QStringLiteral("长时间收不到验证码？"));
  count_down_label_ = MakeLabel(QStringLiteral("lb_text_319"), this);
  count_down_label_->hide();
  voice_button_ =
      MakeButton(QStringLiteral("btn_text_2"), this, QSize(), QStringLiteral("语音接听验证码"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 10, 0, 0);
  row->setSpacing(0);
  row->addStretch();
  row->addWidget(tip);
  row->addWidget(count_down_label_);
  row->addWidget(voice_button_);
  row->addStretch();
  connect(voice_button_, &QPushButton::clicked, this, &VoiceCodeRow::SignalGetVoiceCode);
}

void VoiceCodeRow::StartCountDown() { count_down_.Start(); }

void VoiceCodeRow::Reset() {
  count_down_.Stop();
  // Stop gives no last callback, so the row is put into its finished state here by showing 0.
  ShowCountDown(count_down_label_, voice_button_, 0);
}
