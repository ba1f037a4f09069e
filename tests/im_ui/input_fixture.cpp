/*
 * Collects the bubbles the message views report for one session and turns them into short strings
 * that tests compare. SetUp resets the message model, clears message boxes and the toast, and
 * registers the observer that fills bubbles_; Shown() first lets the helper thread and the event
 * queue catch up, then describes what has gathered since ForgetShown().
 */
#include "input_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>

#include "im/model/im_user_context.h"
#include "im/model/message_moduler.h"
#include "im/model/message_view_controller.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/audio_bubble_info.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/test_set_up.h"
#include "ui_kit/msg_box.h"
#include "ui_kit/s_toast.h"
void InputFixture::SetUpTestSuite() {
  ImDriverTest::SetUpTestSuite();
  ImUserContext::GetInstance()->Init(kTeacher, "Vexalore");
}

void InputFixture::TearDownTestSuite() { ImDriverTest::TearDownTestSuite(); }

void InputFixture::SetUp() {
  ImDriverTest::SetUp();
  MessageModuler::GetInstance()->Reset();
  MessageModuler::GetInstance()->SetSessionListRequested();
  // Drops boxes and a toast left by an earlier test, which this one would otherwise count as its
  // own.
  TakeMessageBoxes();
  TakeToast();
  ChatObserver observer;
  observer.OnNewBubbles = [this](BubbleList list) {
    for (BaseBubbleInfo* bubble : list) {
      if (bubble->GetSessionId() == kSession) {
        bubbles_.push_back(bubble);
      }
    }
  };
  removers_ += MessageViewController::GetInstance()->RegisterChatObserver(observer);
}

void InputFixture::TearDown() {
  TakeMessageBoxes();
  QApplication::clipboard()->clear();
}

std::vector<std::string> InputFixture::Shown() {
  // The helper thread is flushed first because its work can queue calls for this thread, which
  // processEvents() then delivers.
  EXPECT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  std::vector<std::string> shown;
  for (BaseBubbleInfo* bubble : bubbles_) {
    if (auto* text = dynamic_cast<RichTextBubbleInfo*>(bubble)) {
      shown.push_back("text:" + text->GetText());
    } else if (auto* voice = dynamic_cast<AudioBubbleInfo*>(bubble)) {
      shown.push_back("voice:" + std::to_string(voice->duration_ms));
    } else if (bubble->GetKind() == kBubbleImage) {
      shown.push_back("picture");
    } else {
      shown.push_back("kind " + std::to_string(bubble->GetKind()));
    }
  }
  return shown;
}

std::vector<QString> InputFixture::TakeMessageBoxes() {
  std::vector<QString> texts;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* box = qobject_cast<MsgBox*>(widget);
    if (box && box->isVisible()) {
      texts.push_back(box->TextLabel()->text());
      box->close();
    }
  }
  // processEvents() alone would not carry out a deleteLater() made at this loop level, so the
  // deferred deletes are sent here, after the loop over the widgets.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return texts;
}

QString InputFixture::TakeToast() {
  QLabel* label = SToast::GetInstance()->MessageLabel();
  const QString text = label->text();
  label->clear();
  return text;
}
