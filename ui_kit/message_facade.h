#pragma once

#include <QSize>
#include <string>

#include "ui_kit/msg_box.h"

class QWidget;

// How the program tells the user things. GUI thread only. Every box deletes
// itself when closed; a callback gets the answer (0 OK, 1 cancel or closed,
// 2 the third button) once.

// Non-modal notice with OK only that closes itself after the seconds.
void ShowTimedMsgBox(const std::u16string& text, const std::u16string& title, int seconds);

// An empty cancel text hides the cancel button. Modal: runs until the box has
// closed and the callback has run. `unused` does not change the box.
void ShowMsgBox(const std::u16string& text, const MsgBoxCallback& callback,
                const std::u16string& title, const std::u16string& ok_text,
                const std::u16string& cancel_text, bool unused, bool modal);

// Non-modal; the third button shows only with a text.
void ShowMsgBoxThreeButtons(const std::u16string& text, const MsgBoxCallback& callback,
                            const std::u16string& title, const std::u16string& ok_text,
                            const std::u16string& cancel_text, const std::u16string& other_text);

// The small confirmation box centred over parent (the desktop without one).
void ShowMsgConfirmBox(const std::u16string& text, const MsgBoxCallback& callback,
                       const std::u16string& title, const std::u16string& ok_text,
                       const std::u16string& cancel_text, bool modal, QWidget* parent);

// The process's toast with the text for the seconds.
void ShowToast(const std::u16string& text, int seconds);

void ShowHeadlineMsgBox(const QSize& size, const std::u16string& text,
                        const MsgBoxCallback& callback, const std::u16string& title,
                        const std::u16string& ok_text, const std::u16string& cancel_text,
                        const std::u16string& headline);

void ShowAlertMsgBox(const QSize& size, const std::u16string& text, const MsgBoxCallback& callback,
                     const std::u16string& title, const std::u16string& ok_text,
                     const std::u16string& cancel_text, const std::u16string& unused_text,
                     const std::u16string& headline);
