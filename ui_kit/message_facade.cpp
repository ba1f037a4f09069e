/*
 * Turns each kind of notice into one call: convert the texts, create a box on the heap, give it
 * content and callback, then show it. Content and callback must be set before the show, because a
 * modal box returns from Run only after it has been answered. Toasts differ in that they reuse one
 * shared instance.
 */
#include "ui_kit/message_facade.h"

#include <QTimer>

#include "ui_kit/msg_confirm_box.h"
#include "ui_kit/s_toast.h"
#include "ui_kit/window_stacking.h"

namespace {

QString Q(const std::u16string& text) { return QString::fromStdU16String(text); }

// A box that holds the program until answered stands in front of every window, its
// notices too, and takes the keys, so Return answers it.
template <typename Box>
void Run(Box* box, bool modal) {
  if (modal) {
    // Set while the box is still hidden, because Qt does not apply a modality change to a window
    // that is already visible.
    box->setWindowModality(Qt::ApplicationModal);
    KeepInFront(box, true);
    // The zero timer fires inside the event loop that exec starts, when the box is already on
    // screen. Passing box as the context drops the call if the box is destroyed first.
    QTimer::singleShot(0, box, [box] {
      box->raise();
      box->activateWindow();
    });
    // The box has deleted itself by the time exec returns, so nothing after this may touch it.
    box->exec();
    return;
  }
  box->show();
}

}  // namespace

void ShowTimedMsgBox(const std::u16string& text, const std::u16string& title, int seconds) {
  auto* box = new MsgBox();
  // An empty OK text keeps the button's built-in caption, and an empty cancel text hides the
  // cancel button.
  box->SetContent(Q(title), Q(text), QString(), QString(), true);
  // With an empty callback, closeEvent reports the answer to nobody.
  box->SetCallback(MsgBoxCallback());
  box->show();
  // Started after the show, so the countdown covers the time the box is visible.
  box->StartTimer(seconds);
}

void ShowMsgBox(const std::u16string& text, const MsgBoxCallback& callback,
                const std::u16string& title, const std::u16string& ok_text,
                const std::u16string& cancel_text, bool /*unused*/, bool modal) {
  auto* box = new MsgBox();
  box->SetContent(Q(title), Q(text), Q(ok_text), Q(cancel_text), true);
  box->SetCallback(callback);
  Run(box, modal);
}

void ShowMsgBoxThreeButtons(const std::u16string& text, const MsgBoxCallback& callback,
                            const std::u16string& title, const std::u16string& ok_text,
                            const std::u16string& cancel_text, const std::u16string& other_text) {
  auto* box = new MsgBox();
  box->SetContentThreeButtons(Q(title), Q(text), Q(ok_text), Q(cancel_text), Q(other_text));
  box->SetCallback(callback);
  box->show();
}

void ShowMsgConfirmBox(const std::u16string& text, const MsgBoxCallback& callback,
                       const std::u16string& title, const std::u16string& ok_text,
                       const std::u16string& cancel_text, bool modal, QWidget* parent) {
  auto* box = new MsgConfirmBox(parent);
  box->SetContent(Q(title), Q(text), Q(ok_text), Q(cancel_text));
  box->SetCallback(callback);
  Run(box, modal);
}

void ShowToast(const std::u16string& text, int seconds) {
  // The toast takes milliseconds: 3 seconds become 3000. A new text goes to the same toast instead
  // of opening another.
  SToast::GetInstance()->setMessageVDuration(Q(text), seconds * 1000);
}

void ShowHeadlineMsgBox(const QSize& size, const std::u16string& text,
                        const MsgBoxCallback& callback, const std::u16string& title,
                        const std::u16string& ok_text, const std::u16string& cancel_text,
                        const std::u16string& headline) {
  auto* box = new MsgBox();
  box->SetHeadlineContent(size, Q(title), Q(text), Q(ok_text), Q(cancel_text), Q(headline));
  box->SetCallback(callback);
  box->show();
}

void ShowAlertMsgBox(const QSize& size, const std::u16string& text, const MsgBoxCallback& callback,
                     const std::u16string& title, const std::u16string& ok_text,
                     const std::u16string& cancel_text, const std::u16string& unused_text,
                     const std::u16string& headline) {
  auto* box = new MsgBox();
  // The unused text is passed along, but MsgBox::SetAlertContent does not read it.
  box->SetAlertContent(size, Q(title), Q(text), Q(ok_text), Q(cancel_text), Q(unused_text),
                       Q(headline));
  box->SetCallback(callback);
  box->show();
}
