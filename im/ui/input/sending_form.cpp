/*
 * Collects text, pictures, files and voice for the shown session and hands them to ChatController.
 * Pictures from the file dialog, the screen capture and the clipboard meet in MixPicture, which
 * puts a thumbnail into the editor; a send then passes on the editor's plain text and its HTML
 * together. Files skip the editor and go out at once. Voice runs through the controller both ways:
 * the button starts and stops the recording, and the observer registered in the constructor brings
 * back the finished recording and the end of the animation. SetSessionInfo has to name a session
 * before text can be sent.
 */
#include "im/ui/input/sending_form.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTextCursor>

#include "foundation/queued_on_gui.h"
#include "foundation/task_thread_ids.h"
#include "foundation/widgets/widget_effects.h"
#include "im/model/chat_bubble_external_parse.h"
#include "im/model/chat_controller.h"
#include "im/model/rich_text_handler.h"
#include "im/ui/capture/capture_screen.h"
#include "im/ui/emoji/emoji_form.h"
#include "im/ui/input/input_text_edit.h"
#include "im/ui/input/sending_form_ui.h"
#include "im/ui/menu/my_menu.h"
#include "ui_kit/existing_folder.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/window_placement.h"

namespace {

constexpr int kMenuCopy = 0;
constexpr int kMenuPaste = 1;
// Thumbnails are fitted into 100 x 45 pixels and full pictures into 1000 x 1000.
constexpr int kThumbWidth = 100;
constexpr int kThumbHeight = 45;
constexpr int kFullSide = 1000;

// The location is looked up once; whether its folder is there, at each opening.
QString DocumentsFolder() {
  static const QString location =
      QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  return ExistingFolder(location);
}

// The key goes to whichever widget has the focus, as a typed shortcut would.
void SendShortcut(int key) {
  QWidget* target = QApplication::focusWidget();
  if (!target) {
    return;
  }
  // Both events may live on the stack because sendEvent delivers them before it returns and does
  // not take ownership; postEvent would need heap objects.
  QKeyEvent press(QEvent::KeyPress, key, Qt::ControlModifier);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::ControlModifier);
  QApplication::sendEvent(target, &press);
  QApplication::sendEvent(target, &release);
}

// Saves the picture scaled into the box, keeping its aspect ratio.
void SaveFitted(const QImage& picture, int max_width, int max_height, const QString& path) {
  int width = picture.width();
  int height = picture.height();
  FitSizeInBox(width, height, max_width, max_height);
  // The width and height already carry the right proportions after FitSizeInBox, so the scaling
  // itself can ignore the ratio.
  picture.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path);
}

}  // namespace

SendingForm::SendingForm(QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<SendingFormUI>()),
      repeated_poster_([](const nbase::WeakCallback<StdClosure>& tick, int64_t delay_us) {
        PostRepeatedTask(kThreadUiHelper, tick, delay_us);
      }) {
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  ui_->SetupUi(this);
  SetUpButtons();
  ui_->textEdit->setFrameShape(QFrame::NoFrame);
  // Lets eventFilter see Return and Ctrl+V before the editor acts on them.
  ui_->textEdit->installEventFilter(this);
  // Without this policy the editor would open its own context menu and customContextMenuRequested
  // would not be emitted.
  ui_->textEdit->setContextMenuPolicy(Qt::CustomContextMenu);
  // Over the chat area of the message centre; a box without a parent keeps it itself.
  recording_label_ = new QLabel(parent ? parent : this);
  recording_label_->setFixedSize(65, 65);
  recording_label_->setObjectName("lb_voice_recording_701");
  recording_label_->move(530, 216);
  recording_label_->hide();
  installEventFilter(this);
  ConnectSignals();
  // Replaces the names given in SetupUi, as SetUpButtons does for the buttons; a search by the
  // earlier names finds nothing from here on.
  ui_->fr_main->setObjectName("fr_1");
  ui_->lb_tip->setObjectName("lb_text_102");
  setObjectName("wid_7");
  // Comes last because the observer's callbacks use the editor and the recording label, which must
  // exist by then.
  RegisterSendingObserver();
}

SendingForm::~SendingForm() {
  animation_flag_.Cancel();
  if (sending_registration_) {
    sending_registration_();
  }
  // A label placed on the parent is not a child of this box and has to be deleted here. The
  // QPointer reads null if the parent has already destroyed it, and a label whose parent is this
  // box is left to the QWidget destructor.
  if (recording_label_ && recording_label_->parent() != this) {
    delete recording_label_;
  }
}

void SendingForm::SetUpButtons() {
  struct Tool {
    QPushButton* button;
    const char* name;
    QString tip;
  };
  const Tool tools[] = {
      {ui_->btn_open_emoji, "btn_message_open_emoji", QObject::tr("CHAT_FORM_BTN_OPEN_EMOJI")},
      {ui_->btn_open_img, "btn_message_open_img", QObject::tr("CHAT_FORM_BTN_OPEN_IMG")},
      {ui_->btn_open_file, "btn_message_open_file", QObject::tr("CHAT_FORM_BTN_OPEN_FILE")},
      {ui_->btn_cut_img, "btn_message_cut_img", QObject::tr("CHAT_FORM_BTN_CUT_IMG")},
      {ui_->btn_voice, "btn_message_voice", QObject::tr("CHAT_FORM_BTN_VOICE")},
  };
  for (const Tool& tool : tools) {
    tool.button->setFixedSize(20, 20);
    tool.button->setCursor(Qt::PointingHandCursor);
    tool.button->setToolTip(tool.tip);
    tool.button->setObjectName(tool.name);
  }
  ui_->btn_submit->setFixedSize(68, 36);
  ui_->btn_submit->setCursor(Qt::PointingHandCursor);
  ui_->btn_submit->setObjectName("btn_message_send_im");
}

void SendingForm::ConnectSignals() {
  connect(ui_->btn_open_emoji, &QPushButton::clicked, this, &SendingForm::SlotClickedBtnEmoji);
  connect(ui_->btn_open_img, &QPushButton::clicked, this, &SendingForm::SlotClickedBtnImg);
  connect(ui_->btn_open_file, &QPushButton::clicked, this, &SendingForm::SlotClickedBtnFile);
  connect(ui_->btn_cut_img, &QPushButton::clicked, this, &SendingForm::SlotClickedBtnCutImg);
  // Uses pressed and released instead of clicked, so that the recording lasts exactly as long as
  // the button is held down.
  connect(ui_->btn_voice, &QPushButton::pressed, this, &SendingForm::SlotStartCaptureAudio);
  connect(ui_->btn_voice, &QPushButton::released, this, &SendingForm::SlotStopCaptureAudio);
  connect(ui_->btn_submit, &QPushButton::clicked, this, &SendingForm::SlotClickedBtnSend);
  connect(ui_->textEdit, &QTextEdit::customContextMenuRequested, this,
          &SendingForm::SlotMenuRequest);
  // Both ends are this object, which lives on the GUI thread, so an emit from another thread is
  // queued and the slot still touches the label on the GUI thread.
  connect(this, &SendingForm::SignalPlayAnimation, this, &SendingForm::SlotPlayAnimation);
}

void SendingForm::RegisterSendingObserver() {
  SendingObserver observer;
  observer.OnCaptureStopped = ToWeakCallback([this] { StopAnimation(); });
  observer.OnAudioCreated =
      ToWeakCallback([this](std::string session_id, std::string path, int duration_ms) {
        OnAudioRecorded(session_id, path, duration_ms);
      });
  observer.OnSetInputText = ToWeakCallback([this](std::u16string text) { SetInputText(text); });
  // Goes through the button's own slot, so a send requested from elsewhere, such as the reminder
  // pop-up, meets the same empty, length and session checks.
  observer.OnSendInput = ToWeakCallback([this] { SlotClickedBtnSend(); });
  sending_registration_ = ChatController::GetInstance()->RegisterSendingObserver(observer);
}

// Changes only the target of later sends and recordings; whatever is in the editor stays there.
void SendingForm::SetSessionInfo(const std::string& session_id, int session_type) {
  session_id_ = session_id;
  session_type_ = session_type;
}

void SendingForm::SetRepeatedPoster(RepeatedPoster poster) { repeated_poster_ = std::move(poster); }

void SendingForm::SetInputText(const std::u16string& text) {
  // The text may carry a student's name: it never becomes markup or a picture.
  ui_->textEdit->clear();
  ui_->textEdit->setPlainText(QString::fromStdU16String(text));
}

bool SendingForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->textEdit && event->type() == QEvent::KeyPress) {
    return HandleEditorKey(static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

// Returning true swallows the key, and false lets the editor handle it as usual. Ctrl+Return
// breaks the line, while Return alone or with another modifier sends.
bool SendingForm::HandleEditorKey(QKeyEvent* event) {
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  if (event->key() == Qt::Key_Return) {
    if (modifiers == Qt::ControlModifier) {
      ui_->textEdit->insertPlainText("\n");
      return true;
    }
    // With the send button disabled the key falls through to the editor, which then inserts a line
    // break.
    if (ui_->btn_submit->isEnabled()) {
      SlotClickedBtnSend();
      return true;
    }
    return false;
  }
  // The key is passed on even after a picture was taken. The editor then pastes only if the
  // clipboard also holds text, because InputTextEdit accepts nothing else.
  if (event->key() == Qt::Key_V && modifiers == Qt::ControlModifier) {
    const QPixmap picture = QApplication::clipboard()->pixmap();
    if (!picture.isNull()) {
      SlotMixRichText(picture);
    }
  }
  return false;
}

// Checks the content, takes it out of the editor and hands it over. A refusal for length or for a
// missing session leaves the text in place.
void SendingForm::SlotClickedBtnSend() {
  const QString text = ui_->textEdit->toPlainText();
  if (text.isEmpty()) {
    ui_->textEdit->clear();
    ShowTimedMsgBox(QObject::tr("CHAT_FORM_CLOSE_MSG_0").toStdU16String(),
                    QObject::tr("COMMON_HINT").toStdU16String(), 3);
    return;
  }
  // The limit itself is already too long: 1499 units are sent, 1500 are refused. A picture appears
  // in the plain text as a single placeholder character, so a message of pictures alone is not
  // empty.
  if (text.size() >= kMaxSendLength) {
    ShowTimedMsgBox(QObject::tr("CHAT_FORM_CLOSE_MSG_1").toStdU16String(),
                    QObject::tr("COMMON_HINT").toStdU16String(), 3);
    return;
  }
  // Without a session there is nowhere to send; the text stays for the next one.
  if (session_id_.empty()) {
    return;
  }
  // Must be read before the editor is cleared. The HTML holds the picture paths, which the plain
  // text lacks.
  const QString html = ui_->textEdit->toHtml();
  ui_->textEdit->clear();
  ChatController::GetInstance()->SendRichTextMessage(text, html, session_id_, session_type_);
}

void SendingForm::SlotClickedBtnImg() {
  const QString path = QFileDialog::getOpenFileName(nullptr, "请选择图片", DocumentsFolder(),
                                                    "Images(*.png *.jpg *.jpeg *.bmp)");
  if (!path.isEmpty()) {
    // Decodes the file as a QImage, which unlike QPixmap may be used outside the GUI thread. A
    // file that cannot be decoded yields a null image, and MixPicture ignores it.
    PostDiskWork(
        *this, [path] { return QImage(path); },
        [this](const QImage& picture) { MixPicture(picture); });
  }
}

void SendingForm::SlotClickedBtnFile() {
  const QString path = QFileDialog::getOpenFileName(
      nullptr, "请选择文件", DocumentsFolder(),
      "*.png *.jpg *.jpeg *.bmp *.zip *.rar *.pdf *.office *.doc *.docx *.ppt *.pptx *.xls "
      "*.xlsx *.txt");
  if (!path.isEmpty()) {
    ChatController::GetInstance()->SendFileMessage(session_id_, QFileInfo(path), session_type_);
  }
}

void SendingForm::SlotClickedBtnCutImg() {
  auto* capture = new CaptureScreen();
  connect(capture, &CaptureScreen::SignalCompleteCature, this, &SendingForm::SlotMixRichText);
  capture->show();
}

// Made on first use: it loads every emoji picture, which the box's start need not wait for.
EmojiForm* SendingForm::EmojiPicker() {
  if (!emoji_picker_) {
    emoji_picker_ = std::make_unique<EmojiForm>();
    SetDropShadow(0, 2, 12, QColor(0, 0, 0, 20), emoji_picker_.get());
    connect(emoji_picker_.get(), &EmojiForm::SignalEmojiTag, this, &SendingForm::SlotClickEmoji);
  }
  return emoji_picker_.get();
}

void SendingForm::SlotClickedBtnEmoji() {
  EmojiForm* picker = EmojiPicker();
  if (picker->isVisible()) {
    picker->hide();
    return;
  }
  // The picker's bottom edge sits on the button's top, centred over it.
  const QPoint button = mapToGlobal(ui_->btn_open_emoji->pos());
  // The 10 is half the button's fixed width of 20. With the button at (500, 700) and a picker of
  // 400 x 300, x is 500 - 200 + 10 = 310 and y is 700 - 300 = 400.
  picker->move(button.x() - picker->width() / 2 + 10, button.y() - picker->height());
  picker->show();
}

void SendingForm::SlotClickEmoji(const std::u16string& /*tag*/, const std::string& path) {
  ui_->textEdit->textCursor().insertHtml(MakeImageTag(QString::fromStdString(path)));
  // Gives the focus back to the editor, so typing can go on right after the emoji.
  ui_->textEdit->setFocus();
}

void SendingForm::SlotMixRichText(const QPixmap& picture) { MixPicture(picture.toImage()); }

void SendingForm::MixPicture(const QImage& picture) {
  // A capture confirmed before anything was selected hands over no picture.
  if (picture.isNull()) {
    return;
  }
  // Filled in by MakeTempImagePath with the path stem that the thumbnail's name is built on: a
  // stem "a/b" gives "a/b_thumb.png".
  std::u16string base;
  const QString full =
      QString::fromStdU16String(ChatBubbleExternalParse().MakeTempImagePath(session_id_, base));
  if (full.isEmpty()) {
    return;
  }
  const QString thumb = QString::fromStdU16String(base) + "_thumb.png";
  // Written at once, not on the helper thread, because the editor loads the thumbnail from this
  // path when it draws the inserted image.
  SaveFitted(picture, kThumbWidth, kThumbHeight, thumb);
  ui_->textEdit->textCursor().insertImage(thumb);
  ui_->textEdit->setFocus();
  // Only a send reads the full picture, and its check runs after this on the same thread.
  PostTask(kThreadUiHelper, [picture, full] { SaveFitted(picture, kFullSide, kFullSide, full); });
}

void SendingForm::SlotStartCaptureAudio() {
  // A refused start shows the toast and no animation. Releasing the button still calls
  // SlotStopCaptureAudio afterwards.
  if (!ChatController::GetInstance()->StartCaptureAudio(session_id_)) {
    ShowToast(QObject::tr("CHAT_FORM_MSG_BOX").toStdU16String(), 3);
    return;
  }
  StartAnimation();
}

// Leaves the animation running; it ends when the controller reports the stop through
// OnCaptureStopped.
void SendingForm::SlotStopCaptureAudio() {
  ChatController::GetInstance()->StopCaptureAudio(session_id_);
}

void SendingForm::StartAnimation() {
  recording_label_->show();
  // Ends the beat of an earlier recording first; two live beats would advance the frame twice per
  // tick.
  animation_flag_.Cancel();
  animation_frame_ = 0;
  repeated_poster_(GuiBeat(animation_flag_, [this] { emit SignalPlayAnimation(); }),
                   kAnimationTickUs);
}

void SendingForm::StopAnimation() {
  animation_flag_.Cancel();
  // The controller's own stop arrives on a task thread; the label is hidden on the GUI thread.
  if (recording_label_) {
    QMetaObject::invokeMethod(recording_label_, "hide");
  }
}

void SendingForm::SlotPlayAnimation() {
  static const char* const kFrames[] = {"lb_voice_recording_701", "lb_voice_recording_702",
                                        "lb_voice_recording_703", "lb_voice_recording_704"};
  // The counter only grows and the remainder picks the picture: frame 5 gives index 1, the second
  // name. At 300 ms a tick, one round of four takes 1.2 seconds.
  SetObjectNameAndRefresh(recording_label_, kFrames[animation_frame_ % 4]);
  ++animation_frame_;
}

void SendingForm::OnAudioRecorded(const std::string& session_id, const std::string& path,
                                  int duration_ms) {
  // A recording that finishes after the user has moved to another session is dropped, so it cannot
  // end up in the wrong chat.
  if (session_id != session_id_) {
    return;
  }
  // Exactly 500 ms still counts as too short; 501 ms is sent.
  if (duration_ms > kMinVoiceMs) {
    ChatController::GetInstance()->SendAudioMessage(session_id, session_type_, path, duration_ms);
  } else {
    ShowToast(u"说话的时间太短了~", 3);
  }
}

void SendingForm::SlotMenuRequest(const QPoint& point) {
  if (!menu_) {
    menu_ = std::make_unique<MyMenu>(ToWeakCallback([this](int id) { OnMenuItem(id); }));
    menu_->AddItem(kMenuCopy, L"复制", 0);
    menu_->AddItem(kMenuPaste, L"粘贴", 0);
  }
  // The point is in the editor's viewport; the menu opens where the click was.
  PlaceAtPoint(menu_.get(), ui_->textEdit->viewport()->mapToGlobal(point));
  menu_->show();
}

// Replays the choice as a key press. While the editor has the focus, pasting from the menu
// therefore passes through HandleEditorKey and takes clipboard pictures just as a typed Ctrl+V
// does.
void SendingForm::OnMenuItem(int id) {
  if (id == kMenuCopy) {
    SendShortcut(Qt::Key_C);
  } else if (id == kMenuPaste) {
    SendShortcut(Qt::Key_V);
  }
}
