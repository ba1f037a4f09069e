/*
 * Drives the chat input box with text, emoji, pictures, pastes, keys, screenshots and voice
 * recordings, and checks what leaves it. InputBoxTest builds a SendingForm for kSession; what it
 * sends comes back as bubbles, which Shown() lists as strings. RecordingTest puts a fake audio
 * module and collecting posters in place of the real ones, so a test decides when a frame tick, an
 * automatic stop or a finished recording happens. Where a test sends in a loop over cases it calls
 * ForgetShown() first, since bubbles add up.
 */
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>

#include "im/model/chat_controller.h"
#include "im/model/voice_access.h"
#include "foundation/string_util.h"
#include "im/ui/capture/capture_screen.h"
#include "im/ui/emoji/emoji_form.h"
#include "im/ui/input/input_text_edit.h"
#include "im/ui/input/sending_form.h"
#include "im/ui/menu/my_menu.h"
#include "input_fixture.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/file_dialog_seen.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

QPixmap InputBoxPicture(int width, int height) {
  QPixmap picture(width, height);
  picture.fill(Qt::darkCyan);
  return picture;
}

void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(widget, &press);
}

class InputBoxTest : public InputFixture {
protected:
  // The box is built after the base SetUp, when the model is reset and the observer is already
  // listening. A fatal failure here makes gtest skip the test body, so tests use editor_ without a
  // null check.
  void SetUp() override {
    InputFixture::SetUp();
    box_ = std::make_unique<SendingForm>();
    box_->SetSessionInfo(kSession, 0);
    editor_ = box_->findChild<InputTextEdit*>();
    ASSERT_NE(editor_, nullptr);
  }

  void Send() { box_->SlotClickedBtnSend(); }

  std::unique_ptr<SendingForm> box_;
  // Owned by box_ as its child widget; valid only while the box lives.
  InputTextEdit* editor_ = nullptr;
};

// One thing put into the editor.
struct Input {
  // For kText the text is typed as it stands, for kEmoji it is the emoji's resource path, and for
  // kPicture it is not read.
  enum Kind { kText, kEmoji, kPicture } kind;
  std::u16string text;
};

struct PartsCase {
  const char* name;
  std::vector<Input> inputs;
  std::vector<std::string> shown;
};

// The cases share one editor, so each relies on the send before it having emptied the box; the
// last check guards that. "a", the laugh emoji and "b" give the single bubble "text:a[大笑]b", while
// a picture between two texts splits them into three bubbles. Typed <img> or &nbsp; must come out
// letter for letter, because only inserted objects may turn into tags or pictures.
TEST_F(InputBoxTest, TheContentGoesOutAsTextWithEmojiTagsAndPicturesInTheirPlaces) {
  const PartsCase cases[] = {
      {"plain text", {{Input::kText, u"你好"}}, {"text:你好"}},
      {"emoji inside text",
       {{Input::kText, u"a"}, {Input::kEmoji, kPathLaugh}, {Input::kText, u"b"}},
       {"text:a[大笑]b"}},
      {"picture between texts",
       {{Input::kText, u"看"}, {Input::kPicture, u""}, {Input::kText, u"这个"}},
       {"text:看", "picture", "text:这个"}},
      {"a picture alone", {{Input::kPicture, u""}}, {"picture"}},
      {"emoji around a picture",
       {{Input::kEmoji, kPathLaugh}, {Input::kPicture, u""}, {Input::kEmoji, kPathSmile}},
       {"text:[大笑]", "picture", "text:[微笑]"}},
      {"two pictures", {{Input::kPicture, u""}, {Input::kPicture, u""}}, {"picture", "picture"}},
      {"typed markup and entities stay text",
       {{Input::kText, u"<b>x</b> &nbsp;&amp; \"q\""}, {Input::kEmoji, kPathLaugh}},
       {"text:<b>x</b> &nbsp;&amp; \"q\"[大笑]"}},
      {"a typed image element is no picture",
       {{Input::kText, u"<img src=\"/etc/hosts\" />"}},
       {"text:<img src=\"/etc/hosts\" />"}},
      {"no-break and repeated spaces", {{Input::kText, u"a\u00a0\u00a0b  c"}}, {"text:a  b  c"}},
      {"lines", {{Input::kText, u"一\n\n二"}}, {"text:一\n\n二"}},
  };
  for (const PartsCase& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetShown();
    for (const Input& input : c.inputs) {
      switch (input.kind) {
        case Input::kText:
          editor_->insertPlainText(QString::fromStdU16String(input.text));
          break;
        case Input::kEmoji:
          emit box_->EmojiPicker()->SignalEmojiTag(u"", UTF16ToUTF8(input.text));
          break;
        case Input::kPicture:
          box_->SlotMixRichText(InputBoxPicture(300, 200));
          break;
      }
    }
    Send();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_TRUE(editor_->toPlainText().isEmpty());
  }
}

struct PictureCase {
  QSize picture;
  QSize thumbnail;
  QSize full;
};

// The expected sizes fit a thumbnail box of 100 by 45 and a full box of 1000 by 1000, keep the
// proportions and never enlarge. 2000 x 500 is bound by its width: 100 x 25 and 1000 x 250. 400 x
// 3000 is bound by its height: 400 * 45 / 3000 = 6 and 400 * 1000 / 3000 = 133. 50 x 40 fits both
// boxes and stays as it is.
TEST_F(InputBoxTest, APictureIsSavedAsAThumbnailAndAFullPictureFittedIntoTheirBoxes) {
  const PictureCase cases[] = {
      {{2000, 500}, {100, 25}, {1000, 250}},
      {{100, 100}, {45, 45}, {100, 100}},
      {{50, 40}, {50, 40}, {50, 40}},
      {{400, 3000}, {6, 45}, {133, 1000}},
  };
  for (const PictureCase& c : cases) {
    SCOPED_TRACE(c.picture.width());
    ForgetShown();
    box_->SlotMixRichText(InputBoxPicture(c.picture.width(), c.picture.height()));
    // The thumbnail's path is read out of the editor's HTML, and the full picture's path follows
    // from it: temp_thumb.png lies beside temp.png.
    const QRegularExpressionMatch source =
        QRegularExpression("src=\"([^\"]+)\"").match(editor_->toHtml());
    ASSERT_TRUE(source.hasMatch());
    const QString thumbnail = source.captured(1);
    ASSERT_TRUE(thumbnail.endsWith("temp_thumb.png")) << thumbnail.toStdString();
    const QString full = QString(thumbnail).replace("_thumb", "");
    Send();
    ASSERT_EQ(Shown(), std::vector<std::string>{"picture"});
    EXPECT_EQ(QImage(thumbnail).size(), c.thumbnail);
    EXPECT_EQ(QImage(full).size(), c.full);
  }
}

// The editor shows the thumbnail at once; the full picture is written on the helper
// thread, ahead of the send that reads it.
TEST_F(InputBoxTest, TheFullPictureIsWrittenAsideAheadOfTheSendThatReadsIt) {
  // With the helper thread held, the thumbnail must already exist and the full picture must not.
  // The send is made while the write is still pending, so the picture can go out only once the
  // thread is let go and has written the file.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [this] {
    box_->SlotMixRichText(InputBoxPicture(300, 200));
    const QRegularExpressionMatch source =
        QRegularExpression("src=\"([^\"]+)\"").match(editor_->toHtml());
    ASSERT_TRUE(source.hasMatch());
    const QString thumbnail = source.captured(1);
    EXPECT_TRUE(QFileInfo::exists(thumbnail));
    EXPECT_FALSE(QFileInfo::exists(QString(thumbnail).replace("_thumb", "")));
    Send();
  }));
  EXPECT_EQ(Shown(), std::vector<std::string>{"picture"});
}

TEST_F(InputBoxTest, AnEmptyInputSendsNothingAndShowsTheHint) {
  Send();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(TakeMessageBoxes(), std::vector<QString>{QObject::tr("CHAT_FORM_CLOSE_MSG_0")});
}

// The limit is reached at 1500 units, a picture counting as one: 1498 letters and 1 picture make
// 1499 and go out, 1499 and 1 make 1500 and are refused. A refusal sends nothing, keeps the input
// and shows a message box.
TEST_F(InputBoxTest, TheSendLimitCountsPicturesAsOneAndKeepsTooLongInput) {
  struct LimitCase {
    int letters;
    int pictures;
    bool sent;
  };
  for (const LimitCase& c : {LimitCase{1499, 0, true}, LimitCase{1500, 0, false},
                             LimitCase{1498, 1, true}, LimitCase{1499, 1, false}}) {
    SCOPED_TRACE(c.letters + c.pictures);
    ForgetShown();
    editor_->clear();
    editor_->insertPlainText(QString(c.letters, 'w'));
    for (int i = 0; i < c.pictures; ++i) {
      box_->SlotMixRichText(InputBoxPicture(20, 20));
    }
    Send();
    EXPECT_EQ(Shown().empty(), !c.sent);
    EXPECT_EQ(editor_->toPlainText().isEmpty(), c.sent);
    const std::vector<QString> boxes = TakeMessageBoxes();
    EXPECT_EQ(boxes.empty(), c.sent);
    if (!c.sent && !boxes.empty()) {
      EXPECT_EQ(boxes[0], QObject::tr("CHAT_FORM_CLOSE_MSG_1"));
    }
  }
}

TEST_F(InputBoxTest, WithoutASessionTheTextStays) {
  box_->SetSessionInfo("", 0);
  editor_->insertPlainText("稍后发送");
  Send();
  EXPECT_EQ(editor_->toPlainText(), "稍后发送");
}

// Return sends, with or without Shift; Control+Return and the keypad's Enter, which Qt reports as
// Key_Enter, add a line break. With the send button disabled plain Return does so too: "ab"
// becomes "ab\n" and nothing goes out.
TEST_F(InputBoxTest, EnterSendsAndControlEnterOrTheKeypadsEnterBreakTheLine) {
  struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    bool send_enabled;
    bool sent;
  };
  const KeyCase cases[] = {
      {"enter", Qt::Key_Return, Qt::NoModifier, true, true},
      {"shift+enter", Qt::Key_Return, Qt::ShiftModifier, true, true},
      {"ctrl+enter", Qt::Key_Return, Qt::ControlModifier, true, false},
      {"keypad enter", Qt::Key_Enter, Qt::KeypadModifier, true, false},
      {"enter while sending is off", Qt::Key_Return, Qt::NoModifier, false, false},
  };
  auto* send = box_->findChild<QPushButton*>("btn_message_send_im");
  ASSERT_NE(send, nullptr);
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    ForgetShown();
    editor_->clear();
    send->setEnabled(c.send_enabled);
    editor_->insertPlainText("ab");
    PressKey(editor_, c.key, c.modifiers);
    if (c.sent) {
      EXPECT_EQ(Shown(), std::vector<std::string>{"text:ab"});
    } else {
      EXPECT_TRUE(Shown().empty());
      EXPECT_EQ(editor_->toPlainText(), "ab\n");
    }
  }
}

// The first paste has kMaxContentLength letters and is turned away whole, not cut to fit. The
// second adds 2000 letters to the 3 typed, giving 2003: under the paste cap but over the send
// limit of 1500, so the send leaves the text in place.
TEST_F(InputBoxTest, PastingAHugeTextIsRefusedWithAToastAndKeepsWhatWasTyped) {
  editor_->insertPlainText("已输入");
  QApplication::clipboard()->setText(QString(InputTextEdit::kMaxContentLength, 'x'));
  PressKey(editor_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor_->toPlainText(), "已输入");
  EXPECT_EQ(TakeToast(), QObject::tr("CHAT_FORM_PASTE_TOO_LONG"));

  // A long text below the cap is taken; sending it is refused and it stays.
  QApplication::clipboard()->setText(QString(2000, 'y'));
  PressKey(editor_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor_->toPlainText().size(), 2003);
  Send();
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(editor_->toPlainText().size(), 2003);
}

TEST_F(InputBoxTest, PastingAPictureInsertsOneThumbnail) {
  QApplication::clipboard()->setPixmap(InputBoxPicture(640, 480));
  PressKey(editor_, Qt::Key_V, Qt::ControlModifier);
  // Qt's plain text shows an inline image as the single character U+FFFC, so equality with it
  // proves one picture and no text around it.
  EXPECT_EQ(editor_->toPlainText(), QString(QChar(0xFFFC)));
  Send();
  EXPECT_EQ(Shown(), std::vector<std::string>{"picture"});
}

// The clipboard offers HTML as well as text, and the text must win; taking the HTML would bring in
// bold type and an image element that names a local file.
TEST_F(InputBoxTest, PastedMarkupArrivesAsPlainText) {
  // setMimeData() hands the object over to the clipboard, so it is not deleted here.
  auto* mime = new QMimeData;
  mime->setHtml("<b>粗</b><img src=\"/etc/hosts\" />");
  mime->setText("粗");
  QApplication::clipboard()->setMimeData(mime);
  PressKey(editor_, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor_->toPlainText(), "粗");
  Send();
  EXPECT_EQ(Shown(), std::vector<std::string>{"text:粗"});
}

// The handed-in text replaces what was typed rather than adding to it: "旧的" is gone from the
// result. Its image element must stay plain letters both in the editor and in the bubble.
TEST_F(InputBoxTest, TextHandedInFromOutsideIsPlainTextAndCanBeSentFromOutside) {
  editor_->insertPlainText("旧的");
  ChatController::GetInstance()->NotifySetInputText(u"<img src=\"/etc/hosts\" />林同学");
  EXPECT_EQ(editor_->toPlainText(), "<img src=\"/etc/hosts\" />林同学");
  ChatController::GetInstance()->NotifySendInput();
  EXPECT_EQ(Shown(), std::vector<std::string>{"text:<img src=\"/etc/hosts\" />林同学"});
}

// The point is relative to the editor's viewport and has to be mapped to the screen. The second
// request must move the first menu, not build another, which the pointer comparison checks.
TEST_F(InputBoxTest, ARightClickShowsTheSameMenuWhereTheClickWas) {
  box_->resize(725, 300);
  box_->show();
  const QPoint point(30, 12);
  box_->SlotMenuRequest(point);
  MyMenu* menu = box_->CopyPasteMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), editor_->viewport()->mapToGlobal(point));
  menu->hide();
  box_->SlotMenuRequest(QPoint(5, 5));
  EXPECT_EQ(box_->CopyPasteMenu(), menu);
  EXPECT_EQ(menu->pos(), editor_->viewport()->mapToGlobal(QPoint(5, 5)));
  menu->hide();
}

TEST_F(InputBoxTest, TheEmojiButtonShowsThePickerOnTheButtonAndHidesItWhenShown) {
  box_->move(300, 600);
  box_->resize(725, 200);
  box_->show();
  auto* button = box_->findChild<QPushButton*>("btn_message_open_emoji");
  EmojiForm* picker = box_->EmojiPicker();
  button->click();
  ASSERT_TRUE(picker->isVisible());
  const QPoint top = box_->mapToGlobal(button->pos());
  // The picker sits above the button, its height ending at the button's top, and is centred 10
  // pixels right of the button's left edge.
  EXPECT_EQ(picker->pos(), QPoint(top.x() - picker->width() / 2 + 10, top.y() - picker->height()));
  button->click();
  EXPECT_FALSE(picker->isVisible());
}

// Without a documents folder the dialogs offered "Documents" as the file's name.
TEST_F(InputBoxTest, PictureAndFileDialogsOpenInAFolderThatIsThereWithNoName) {
  const QString home = ScratchPath("home_without_documents");
  ASSERT_TRUE(QDir().mkpath(home));
  // HOME belongs to the whole process, so it is put back below; the checks in between are EXPECTs,
  // which do not leave the test early.
  const QByteArray saved_home = qgetenv("HOME");
  qputenv("HOME", home.toUtf8());
  const struct {
    const char* name;
    void (SendingForm::*click)();
  } cases[] = {
      {"picture", &SendingForm::SlotClickedBtnImg},
      {"file", &SendingForm::SlotClickedBtnFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileDialogSeen seen = CancelFileDialogOpenedBy([&] { (box_.get()->*c.click)(); });
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.folder, home);
    EXPECT_TRUE(seen.name.isEmpty()) << seen.name.toStdString();
  }
  qputenv("HOME", saved_home);
  EXPECT_TRUE(editor_->toPlainText().isEmpty());
}

TEST_F(InputBoxTest, AConfirmedScreenshotBecomesAThumbnailAndACancelledOneAddsNothing) {
  auto* button = box_->findChild<QPushButton*>("btn_message_cut_img");
  auto open_overlay = [button]() -> CaptureScreen* {
    button->click();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* overlay = qobject_cast<CaptureScreen*>(widget); overlay && overlay->isVisible()) {
        return overlay;
      }
    }
    return nullptr;
  };
  CaptureScreen* cancelled = open_overlay();
  ASSERT_NE(cancelled, nullptr);
  cancelled->SlotClose();
  // The closed overlay's pending delete is carried out now rather than at some later loop pass, so
  // that the next search does not come upon it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor_->toPlainText().isEmpty());

  // Confirming before anything was selected hands over an empty picture.
  CaptureScreen* empty = open_overlay();
  ASSERT_NE(empty, nullptr);
  emit empty->SignalCompleteCature(QPixmap());
  empty->SlotClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor_->toPlainText().isEmpty());

  CaptureScreen* confirmed = open_overlay();
  ASSERT_NE(confirmed, nullptr);
  emit confirmed->SignalCompleteCature(InputBoxPicture(400, 300));
  confirmed->SlotClose();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(editor_->toPlainText(), QString(QChar(0xFFFC)));
  Send();
  EXPECT_EQ(Shown(), std::vector<std::string>{"picture"});
}

// The IM audio module as the chat controller sees it.
class FakeVoice : public VoiceAccess {
public:
  bool InitAudio(const std::u16string&) override { return true; }
  bool HasCaptureDevice() override { return has_device; }
  // Start and stop are only logged; no result follows by itself. A test reports a finished
  // recording through captured.
  bool StartCapture(const std::string& session_id, const std::string&, int, int, int) override {
    calls.push_back("start " + session_id);
    return true;
  }
  void StopCapture(const std::string& session_id) override {
    calls.push_back("stop " + session_id);
  }
  void PlayAudio(const std::string&, const std::string&, const std::string&, int) override {}
  void StopPlayAudio() override {}
  ObserverRemover RegStopCaptureCb(const CaptureStopped& observer) override {
    return captured.Add(observer);
  }
  ObserverRemover RegStartCaptureCb(const CaptureStarted&) override {
    return [] {};
  }

  bool has_device = true;
  std::vector<std::string> calls;
  ObserverList<CaptureStopped> captured;
};

class RecordingTest : public InputBoxTest {
protected:
  void SetUp() override {
    InputBoxTest::SetUp();
    chat_->SetVoice(&voice_);
    // The closures are kept instead of being run after their delay, so a test can trigger the
    // controller's automatic stop when it wants.
    chat_->SetDelayedPoster([this](std::function<void()> closure, int64_t) {
      auto_stops_.push_back(std::move(closure));
    });
    box_->SetRepeatedPoster([this](const nbase::WeakCallback<StdClosure>& tick, int64_t delay) {
      // The ticks are weak callbacks, so keeping them here does not keep the animation going, and
      // Expired() tells a test that it was cancelled.
      ticks_.push_back(tick);
      EXPECT_EQ(delay, 300000);
    });
  }

  void TearDown() override {
    // The controller is a singleton that outlives this fixture, so its pointer to voice_ and the
    // closure capturing this have to go before both die.
    chat_->SetVoice(nullptr);
    chat_->SetDelayedPoster(nullptr);
    InputBoxTest::TearDown();
  }

  // Runs the newest tick as the task thread would and lets its frame through.
  void Tick() {
    ASSERT_FALSE(ticks_.empty());
    ASSERT_TRUE(RunOnUiHelper([tick = ticks_.back()] { tick(); }));
    QCoreApplication::processEvents();
  }

  QString Frame() const { return box_->RecordingLabel()->objectName(); }

  ChatController* chat_ = ChatController::GetInstance();
  FakeVoice voice_;
  std::vector<std::function<void()>> auto_stops_;
  std::vector<nbase::WeakCallback<StdClosure>> ticks_;
};

TEST_F(RecordingTest, WithoutAMicrophoneAToastShowsAndNothingMoves) {
  voice_.has_device = false;
  box_->SlotStartCaptureAudio();
  EXPECT_EQ(TakeToast(), QObject::tr("CHAT_FORM_MSG_BOX"));
  EXPECT_TRUE(ticks_.empty());
  EXPECT_TRUE(box_->RecordingLabel()->isHidden());
}

// The fifth tick wraps round to 701. Stopping expires the tick, so a late timer has nothing to
// run, and the second recording brings a new callback rather than reviving the first.
TEST_F(RecordingTest, PressingAnimatesInFourFramesAndReleasingStopsIt) {
  box_->SlotStartCaptureAudio();
  EXPECT_EQ(voice_.calls, std::vector<std::string>{std::string("start ") + kSession});
  EXPECT_FALSE(box_->RecordingLabel()->isHidden());
  ASSERT_EQ(ticks_.size(), 1u);
  for (const char* frame :
       {"lb_voice_recording_701", "lb_voice_recording_702", "lb_voice_recording_703",
        "lb_voice_recording_704", "lb_voice_recording_701"}) {
    Tick();
    EXPECT_EQ(Frame(), frame);
  }
  box_->SlotStopCaptureAudio();
  EXPECT_EQ(voice_.calls.back(), std::string("stop ") + kSession);
  EXPECT_TRUE(box_->RecordingLabel()->isHidden());
  EXPECT_TRUE(ticks_.back().Expired());

  // A new recording starts again from the first frame.
  box_->SlotStartCaptureAudio();
  ASSERT_EQ(ticks_.size(), 2u);
  EXPECT_TRUE(ticks_[0].Expired());
  Tick();
  EXPECT_EQ(Frame(), "lb_voice_recording_701");
  box_->SlotStopCaptureAudio();
}

// The stop runs on the helper thread, while the label belongs to the GUI thread; the hiding may
// arrive only after RunOnUiHelper() has returned, hence the wait.
TEST_F(RecordingTest, TheControllersOwnStopHidesTheLabelOnTheGuiThread) {
  box_->SlotStartCaptureAudio();
  ASSERT_EQ(auto_stops_.size(), 1u);
  ASSERT_TRUE(RunOnUiHelper(auto_stops_[0]));
  ASSERT_TRUE(WaitUntil([this] { return box_->RecordingLabel()->isHidden(); }));
  EXPECT_TRUE(ticks_.back().Expired());
}

TEST_F(RecordingTest, ABoxInsideTheMessageCentreGoesWithItAndLaterReportsReachNothing) {
  // The fixture's own box answers elsewhere.
  box_->SetSessionInfo("stu_elsewhere", 0);
  auto centre = std::make_unique<QWidget>();
  auto* box = new SendingForm(centre.get());
  box->SetSessionInfo(kSession, 0);
  QLabel* label = box->RecordingLabel();
  EXPECT_EQ(label->parentWidget(), centre.get());
  EXPECT_EQ(label->pos(), QPoint(530, 216));
  box->SlotStartCaptureAudio();
  ASSERT_FALSE(auto_stops_.empty());
  // Destroying the centre deletes the box and the label as its children while the automatic stop
  // is still pending; the stop and the two notifications below must then reach neither.
  centre.reset();
  ASSERT_TRUE(RunOnUiHelper(auto_stops_.back()));
  QCoreApplication::processEvents();
  ChatController::GetInstance()->NotifySetInputText(u"无人接收");
  ChatController::GetInstance()->NotifySendInput();
  // Shown() covers bubbles of kSession alone, so anything the fixture's own box sent to its other
  // session would not count.
  EXPECT_TRUE(Shown().empty());
}

// More than 500 ms counts as long enough: 501 is sent, 500 gives the toast. A recording for
// another session is dropped in silence, even at 3000 ms.
TEST_F(RecordingTest, AFinishedRecordingIsSentOnlyWhenLongEnoughAndForTheShownSession) {
  struct ResultCase {
    const char* session;
    int duration_ms;
    std::vector<std::string> shown;
    QString toast;
  };
  const ResultCase cases[] = {
      {kSession, 501, {"voice:501"}, ""},
      {kSession, 500, {}, QString::fromUtf8("说话的时间太短了~")},
      {"another_student", 3000, {}, ""},
  };
  const std::string recording = WriteTestFile(QStringLiteral("recording.aac"), "aac").toStdString();
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.duration_ms);
    ForgetShown();
    ASSERT_TRUE(RunOnUiHelper([this, &c, &recording] {
      voice_.captured.Notify(200, std::string(c.session), std::string("m1"), recording,
                             std::string(".aac"), int64_t(100), c.duration_ms);
    }));
    // The controller's report crosses to the GUI thread as one queued call.
    QCoreApplication::processEvents();
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(TakeToast(), c.toast);
  }
}

}  // namespace
