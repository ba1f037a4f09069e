/*
 * Shows a reminder text for one account and passes it to the chat input. LoadTemplate displays the
 * bare template at once and asks the user cache for the profile, whose reply puts the name in
 * front. Both action buttons go through ChatController, whose observer in SendingForm fills the
 * editor and, if asked, sends. ShowTipTemplateForm is the way in and reuses a window that is
 * already open.
 */
#include "im/ui/input/tip_template_form.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include "foundation/literal_text.h"
#include "foundation/records/member_info.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "im/model/chat_controller.h"
#include "im/model/user_cache_access.h"
#include "im/ui/input/tip_template_form_ui.h"
#include "ui_kit/window_registry.h"

namespace {

constexpr int kTipTemplateFormWidth = 420;
constexpr int kTipTemplateFormHeight = 236;
constexpr int kTitleHeight = 35;
constexpr int kTipTemplateFormMainHeight = 135;

}  // namespace

TipTemplateForm::TipTemplateForm(const std::string& account, QWidget* parent)
    : BaseWindow(parent), ui_(std::make_unique<TipTemplateFormUI>()), account_(account) {
  ui_->SetupUi(this);
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(Qt::FramelessWindowHint);
  setFixedSize(kTipTemplateFormWidth, kTipTemplateFormHeight);
  // Fills the window minus the outer layout margins: 420 - 2 * 10 = 400 and 236 - 2 * 5 = 226. The
  // rim left around it gives the shadow room.
  ui_->fr_bg->setFixedSize(400, 226);
  ui_->fr_title->setFixedSize(400, kTitleHeight);
  ui_->btn_change_text->setFixedSize(108, 44);
  ui_->btn_send->setFixedSize(108, 44);
  ui_->btn_close->setFixedSize(15, 15);
  for (QPushButton* button : {ui_->btn_change_text, ui_->btn_send, ui_->btn_close}) {
    button->setCursor(Qt::PointingHandCursor);
  }
  // The text contains a user's name, which must not be read as markup.
  ui_->lb_text->setTextFormat(Qt::PlainText);
  LoadTemplate(account);
  ui_->fr_main->setFixedHeight(kTipTemplateFormMainHeight);
  ui_->fr_button->setFixedHeight(kTipTemplateFormHeight - kTitleHeight - kTipTemplateFormMainHeight);
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), ui_->fr_bg);
  connect(ui_->btn_change_text, &QPushButton::clicked, this,
          &TipTemplateForm::SlotChangeTextClicked);
  connect(ui_->btn_close, &QPushButton::clicked, this, &TipTemplateForm::SlotClose);
  connect(ui_->btn_send, &QPushButton::clicked, this, &TipTemplateForm::SlotSendClicked);
  SetUpLook();
}

TipTemplateForm::~TipTemplateForm() = default;

void TipTemplateForm::SetUpLook() {
  ui_->btn_close->setObjectName("btn_close_type_1");
  ui_->lb_title->setObjectName("lb_text_28");
  ui_->lb_text->setObjectName("lb_text_345");
  ui_->fr_main->setObjectName("fr_3");
  ui_->fr_button->setObjectName("fr_16");
  ui_->btn_send->setObjectName("btn_551");
  ui_->btn_change_text->setObjectName("btn_552");
}

std::u16string TipTemplateForm::GetWindowClassName() const { return kClassName; }

// The same value as the class name, so every instance shares one identity and ShowTipTemplateForm
// can find the open window by it.
std::u16string TipTemplateForm::GetWindowId() const { return kClassName; }

void TipTemplateForm::LoadTemplate(const std::string& account) {
  account_ = account;
  ui_->lb_text->setText(GetLiteralText("im_error_book_update_tip"));
  ui_->lb_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  // Taken before the request goes out, which makes earlier tickets stale. If the window is loaded
  // for A and then for B, a late reply for A fails IsCurrent and cannot overwrite B's text.
  const RequestGeneration::Ticket ticket = profile_requests_.Next();
  // Without a cache the template simply stays up without a name.
  if (UserCacheAccess* cache = UserCacheAccess::Get()) {
    cache->GetUserInfo(account, ToWeakCallback([this, ticket](const MemberInfo& info) {
                         if (profile_requests_.IsCurrent(ticket)) {
                           ShowProfile(info);
                         }
                       }));
  }
}

void TipTemplateForm::ShowProfile(const MemberInfo& info) {
  // Builds the whole text anew instead of prepending to the label, so a repeated reply cannot
  // double the name.
  ui_->lb_text->setText(QString::fromStdU16String(info.GetShownName()) +
                        GetLiteralText("im_error_book_update_tip"));
}

QString TipTemplateForm::Text() const { return ui_->lb_text->text(); }

void TipTemplateForm::SlotClose() { close(); }

void TipTemplateForm::SlotChangeTextClicked() {
  ChatController::GetInstance()->NotifySetInputText(Text().toStdU16String());
  close();
}

void TipTemplateForm::SlotSendClicked() {
  ChatController* chat = ChatController::GetInstance();
  // The text has to be in the editor before the send is requested, because the send reads the
  // editor.
  chat->NotifySetInputText(Text().toStdU16String());
  chat->NotifySendInput();
  close();
}

void ShowTipTemplateForm(const std::string& account) {
  QWidget* open = WindowRegistry::GetInstance().GetWindow(TipTemplateForm::kClassName,
                                                          TipTemplateForm::kClassName);
  auto* form = qobject_cast<TipTemplateForm*>(open);
  if (form) {
    form->LoadTemplate(account);
  } else {
    form = new TipTemplateForm(account);
    form->Create();
  }
  // Calling show() on a visible window changes nothing, so a reused window is hidden first and
  // then shown afresh.
  form->hide();
  form->show();
}
