#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "classroom/ui/chat/channel_video_label.h"
#include "classroom/ui/chat/right_classroom_form_ex.h"
#include "im/model/emoji_table.h"
#include "im/model/rich_text_handler.h"
#include "im/ui/bubble/base_chat_bubble.h"
#include "im/ui/bubble/contents/chat_room_rich_text_bubble_form.h"
#include "im/ui/bubble/rows/chat_room_left_bubble.h"
#include "im/ui/bubble/rows/chat_room_right_bubble_form.h"
#include "im/ui/bubble/rows/middle_bubble_form.h"
#include "im/ui/emoji/emoji_form.h"
#include "im/ui/list/chat_room_bubble_list_form.h"
#include "platform/agora_rtc/rtc_video_frame_event.h"
#include "platform/video_views/video_view_registry.h"
#include "ui_kit/msg_box.h"
#include "tests/support/wait_until.h"
#include "ui_kit/s_toast.h"

namespace {

constexpr char kTeacher[] = "t_wang";
constexpr int64_t kRoom = 3300;

// A class manager and window that record what the panel asks of them.
struct FakeClassroom {
  // The lambdas capture this, so the fake has to outlive the panel that receives them.
  RightClassroomFormEx::Ports Ports() {
    RightClassroomFormEx::Ports ports;
    ports.teacherAccid = kTeacher;
    // The name carries markup on purpose: a label that interpreted it would lose the tags, and
    // NamesAndLinesOfOthersShowAsText would notice.
    ports.teacherName = u"<b>王老师</b>";
    ports.sendChatroomText = [this](int64_t room, const std::string& text) {
      // Room and text are joined into one string, such as "3300:hello", so one comparison checks
      // both.
      sent.push_back(std::to_string(room) + ":" + text);
    };
    ports.setTeacherCamera = [this](bool on) { cameras.push_back(on); };
    return ports;
  }

  std::vector<std::string> sent;
  std::vector<bool> cameras;
};

// Returns the first visible box, or null. Hidden ones are skipped because a closed box can stay
// among the top-level widgets until it is deleted.
MsgBox* OpenMsgBox() {
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<MsgBox*>(widget); box != nullptr && box->isVisible()) {
      return box;
    }
  }
  return nullptr;
}

void CloseMsgBoxes() {
  // The loop ends because a closed box is no longer visible and OpenMsgBox passes over it.
  // Deferred deletions are delivered by hand, since no event loop needs to be running here.
  while (MsgBox* box = OpenMsgBox()) {
    box->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

class RightClassroomFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    panel_ = std::make_unique<RightClassroomFormEx>(nullptr, classroom_.Ports());
    panel_->resize(RightClassroomFormEx::kWidth, 600);
    panel_->show();
    panel_->SetRoomId(kRoom);
    // The toast is a single shared instance, so its text would otherwise carry over from the test
    // before.
    SToast::GetInstance()->MessageLabel()->clear();
  }

  void TearDown() override {
    // The panel goes first, then the boxes it may have left open.
    panel_.reset();
    CloseMsgBoxes();
  }

  // The rows of the chat list, top to bottom, once the lines are laid out.
  std::vector<BaseChatBubble*> Rows() {
    // An EXPECT is used because ASSERT cannot return from a function that has a result. After a
    // timeout the rows are still collected, and the caller's checks report the rest.
    EXPECT_TRUE(WaitUntil([this] { return !panel_->BubbleList()->IsLayOutWaiting(); }));
    QApplication::processEvents();
    QList<BaseChatBubble*> found = panel_->BubbleList()->findChildren<BaseChatBubble*>();
    std::vector<BaseChatBubble*> rows(found.begin(), found.end());
    // findChildren follows the object tree, not the screen, so the rows are sorted by their
    // vertical position.
    std::sort(rows.begin(), rows.end(),
              [](const QWidget* a, const QWidget* b) { return a->y() < b->y(); });
    return rows;
  }

  // Sends the key press straight to the input, which therefore needs no keyboard focus. text is
  // what an ordinary key would type; Enter cases leave it empty.
  void PressKey(int key, Qt::KeyboardModifiers modifiers, const QString& text = QString()) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(panel_->ChatInput(), &press);
  }

  // The order matters: members are destroyed in reverse, so the panel goes before the fake its
  // ports point into.
  FakeClassroom classroom_;
  std::unique_ptr<RightClassroomFormEx> panel_;
};

// One piece of what the teacher put into the input.
struct InputPiece {
  enum Kind { kText, kEmoji, kPicture } kind;
  std::u16string text;
};

TEST_F(RightClassroomFormTest, SendTrimsLimitsAndSplitsAtPictures) {
  const std::vector<EmojiEntry> emoji = EmojiTable::GetInstance()->GetEmojiList();
  ASSERT_FALSE(emoji.empty());
  const std::string tag = QString::fromStdU16String(emoji.front().tag).toStdString();
  const std::string room = std::to_string(kRoom) + ":";
  struct Case {
    const char* name;
    std::vector<InputPiece> input;
    std::vector<std::string> sent;
    // input_left tells whether text remains in the input afterwards. Blank text stays there with a
    // toast, while a text that is too long is cleared and answered with a box.
    bool input_left;
    bool toast;
    bool too_long_box;
  };
  // These sit on both sides of the limit: 499 characters are sent, 500 are refused. The accepted
  // case types 2 + 499 + 1 = 502 characters, which shows that the length is measured after
  // trimming.
  const std::u16string a499(499, u'a');
  const std::u16string a500(500, u'a');
  // An emoji becomes its tag inside the line, whereas a picture ends the line: text before and
  // after it goes out as two messages, and the picture itself sends nothing.
  const Case cases[] = {
      {"trimmed",
       {{InputPiece::kText, u" \n 上课了 \n\t"}},
       {room + "上课了"},
       false,
       false,
       false},
      {"499 after trimming",
       {{InputPiece::kText, u"  " + a499 + u"\n"}},
       {room + std::string(499, 'a')},
       false,
       false,
       false},
      {"500 refused", {{InputPiece::kText, a500}}, {}, false, false, true},
      {"blank", {{InputPiece::kText, u" \n\t "}}, {}, true, true, false},
      {"emoji inside one line",
       {{InputPiece::kText, u"ab"}, {InputPiece::kEmoji, u""}, {InputPiece::kText, u"cd"}},
       {room + "ab" + tag + "cd"},
       false,
       false,
       false},
      {"split at a picture",
       {{InputPiece::kText, u"前"},
        {InputPiece::kPicture, u"/tmp/note.png"},
        {InputPiece::kText, u"后"}},
       {room + "前", room + "后"},
       false,
       false,
       false},
      {"picture alone", {{InputPiece::kPicture, u"/tmp/note.png"}}, {}, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one panel, so the records, the toast and the input are emptied before each
    // of them.
    classroom_.sent.clear();
    SToast::GetInstance()->MessageLabel()->clear();
    QTextEdit* input = panel_->ChatInput();
    input->clear();
    for (const InputPiece& piece : c.input) {
      if (piece.kind == InputPiece::kText) {
        input->textCursor().insertText(QString::fromStdU16String(piece.text));
      } else if (piece.kind == InputPiece::kEmoji) {
        // The emoji goes in through the panel's own slot, so the test covers how the panel turns
        // it back into a tag on sending. The piece's text is unused here.
        panel_->SlotClickEmoji(emoji.front().tag,
                               QString::fromStdU16String(emoji.front().path).toStdString());
      } else {
        input->textCursor().insertHtml(MakeImageTag(QString::fromStdU16String(piece.text)));
      }
    }
    panel_->SendButton()->click();
    EXPECT_EQ(classroom_.sent, c.sent);
    EXPECT_EQ(!input->toPlainText().isEmpty(), c.input_left);
    // As the toast text was cleared above, an empty label means that no toast was shown.
    EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(),
              c.toast ? QObject::tr("CLASSROOM_SEND_MSG_EMPTY_MSGTOAST") : QString());
    MsgBox* box = OpenMsgBox();
    EXPECT_EQ(box != nullptr, c.too_long_box);
    if (box != nullptr) {
      EXPECT_EQ(box->TextLabel()->text(), QObject::tr("CLASSROOM_SEND_MSG_MAX_SIZE_MSGBOX"));
      // The box is still open after the click returns. Left there, it would be found by the next
      // case and taken for its own.
      CloseMsgBoxes();
    }
  }
}

TEST_F(RightClassroomFormTest, EnterSendsWhateverModifiersAreHeld) {
  const struct {
    int key;
    Qt::KeyboardModifiers modifiers;
  } cases[] = {{Qt::Key_Return, Qt::NoModifier},
               {Qt::Key_Enter, Qt::KeypadModifier},
               {Qt::Key_Return, Qt::ControlModifier},
               {Qt::Key_Return, Qt::ShiftModifier}};
  for (const auto& c : cases) {
    classroom_.sent.clear();
    panel_->ChatInput()->setPlainText(QStringLiteral("好"));
    PressKey(c.key, c.modifiers);
    // Ctrl and Shift do not turn Return into a line break: the line is sent and the input is empty
    // again.
    EXPECT_EQ(classroom_.sent, std::vector<std::string>{std::to_string(kRoom) + ":好"});
    EXPECT_TRUE(panel_->ChatInput()->toPlainText().isEmpty());
  }
  // Other keys must still reach the editor. The input was emptied by the last send, so exactly "a"
  // is expected.
  PressKey(Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  EXPECT_EQ(panel_->ChatInput()->toPlainText(), QStringLiteral("a"));
}

TEST_F(RightClassroomFormTest, OwnLinesGoRightOthersLeftNoticesInTheMiddle) {
  panel_->SendText(u"同学们好");
  panel_->ShowReceivedMessage(u"老师好", "s_lin");
  // This line is received, not typed, but carries the teacher's own account, so it belongs on the
  // right like a sent one.
  panel_->ShowReceivedMessage(u"another device of mine", kTeacher);
  panel_->ShowNotice(u"林小雨进入了教室", "s_lin");
  const std::vector<BaseChatBubble*> rows = Rows();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_NE(qobject_cast<ChatRoomRightBubbleForm*>(rows[0]), nullptr);
  EXPECT_NE(qobject_cast<ChatRoomLeftBubble*>(rows[1]), nullptr);
  EXPECT_NE(qobject_cast<ChatRoomRightBubbleForm*>(rows[2]), nullptr);
  EXPECT_NE(qobject_cast<MiddleBubbleForm*>(rows[3]), nullptr);
  // Only the teacher's own line went to the room; the list follows the newest line.
  EXPECT_EQ(classroom_.sent, std::vector<std::string>{std::to_string(kRoom) + ":同学们好"});
  QScrollBar* bar = panel_->BubbleList()->GetVerticalScrollBar();
  EXPECT_EQ(bar->value(), bar->maximum());
}

TEST_F(RightClassroomFormTest, AFloodOfTextsIsLaidOutPerFrameAndKeepsTheNewestLines) {
  QScrollBar* bar = panel_->BubbleList()->GetVerticalScrollBar();
  int lay_outs = 0;
  // A change of the scroll range stands for one layout of the list, which makes the number of
  // layouts countable.
  QObject::connect(bar, &QScrollBar::rangeChanged, [&lay_outs] { ++lay_outs; });
  // Texts faster than the screen refreshes: all of them before the next frame.
  // The first one is laid out at once, the others wait for the frame.
  const std::u16string body(495, u'字');
  // The leading number identifies a line later on. The longest text has 4 digits, a space and 495
  // characters, 500 in total.
  const auto text = [&body](int i) { return QString::number(i).toStdU16String() + u" " + body; };
  panel_->ShowReceivedMessage(text(0), "s_lin");
  const int first = lay_outs;
  // The loop does not return to the event loop, so no frame can pass between the texts and the
  // layout count has to stay where the first text left it.
  for (int i = 1; i < 1100; ++i) {
    panel_->ShowReceivedMessage(text(i), "s_lin");
  }
  EXPECT_EQ(lay_outs, first);
  // Called for its waiting alone; the rows are not used.
  Rows();
  // The chat keeps its newest 500 lines, the newest in view at the bottom.
  EXPECT_EQ(panel_->BubbleList()->GetEntryCount(), 500);
  EXPECT_EQ(bar->value(), bar->maximum());
  QList<ChatRoomRichTextBubbleForm*> lines =
      panel_->BubbleList()->findChildren<ChatRoomRichTextBubbleForm*>();
  // The lines sit in different parent widgets, so their own y values cannot be compared. Mapping
  // them to the window gives a common scale, and the largest y is the lowest line.
  const auto newest = std::max_element(lines.begin(), lines.end(), [](QWidget* a, QWidget* b) {
    return a->mapTo(a->window(), QPoint()).y() < b->mapTo(b->window(), QPoint()).y();
  });
  ASSERT_NE(newest, lines.end());
  // The label holds rich text, so a document turns it back into the characters a reader sees.
  QTextDocument shown;
  shown.setHtml((*newest)->GetTextLabel()->text());
  EXPECT_TRUE(shown.toPlainText().startsWith(QStringLiteral("1099 ")));
}

TEST_F(RightClassroomFormTest, RoomIdZeroKeepsTheOldOne) {
  // Zero is refused with false, and the room set in SetUp stays in force.
  EXPECT_FALSE(panel_->SetRoomId(0));
  EXPECT_EQ(panel_->RoomId(), kRoom);
  EXPECT_TRUE(panel_->SetRoomId(42));
  EXPECT_EQ(panel_->RoomId(), 42);
}

TEST_F(RightClassroomFormTest, StartAndEndButtonsFollowTheClass) {
  int starts = 0;
  int ends = 0;
  QObject::connect(panel_.get(), &RightClassroomFormEx::SignalStartCourse, [&] { ++starts; });
  QObject::connect(panel_.get(), &RightClassroomFormEx::SignalEndCourse, [&] { ++ends; });
  QPushButton* start = panel_->StartButton();
  QPushButton* end = panel_->EndButton();
  // The end button opens a box that holds up the click until it is answered, so the answer must be
  // queued beforehand. The timer fires inside the box's own event loop.
  const auto answer_end_box = [](bool ok) {
    QTimer::singleShot(0, [ok] {
      if (MsgBox* box = OpenMsgBox()) {
        (ok ? box->OkButton() : box->CancelButton())->click();
      }
    });
  };
  // The expected state after act. starts and ends are running totals over the whole table, not per
  // step.
  struct Step {
    const char* name;
    std::function<void()> act;
    bool start_shown, start_enabled, end_shown, end_enabled, started;
    int starts, ends;
  };
  // The steps build on each other and must keep their order. A click on the disabled start button
  // does nothing, so starts stays at 1 while pending. It reaches 2 after the failed start has
  // enabled the button again.
  const Step steps[] = {
      {"created", [] {}, true, true, false, true, false, 0, 0},
      {"start clicked", [&] { start->click(); }, true, false, false, false, false, 1, 0},
      {"clicked while pending", [&] { start->click(); }, true, false, false, false, false, 1, 0},
      {"start failed", [&] { panel_->SetStartButtonEnabled(true); }, true, true, false, false,
       false, 1, 0},
      {"started",
       [&] {
         start->click();
         panel_->OnCourseStarted();
       },
       false, false, true, true, true, 2, 0},
      {"end cancelled",
       [&] {
         // Cancelling must leave the class running: the end button stays enabled and no end signal
         // is sent.
         answer_end_box(false);
         end->click();
       },
       false, false, true, true, true, 2, 0},
      {"end confirmed",
       [&] {
         // Confirming disables the end button and sends one signal, so the same class cannot be
         // ended twice by clicking again.
         answer_end_box(true);
         end->click();
       },
       false, false, true, false, false, 2, 1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    // isVisibleTo looks at the button's state relative to the panel, whether or not the window
    // itself is on screen.
    EXPECT_EQ(start->isVisibleTo(panel_.get()), step.start_shown);
    EXPECT_EQ(start->isEnabled(), step.start_enabled);
    EXPECT_EQ(end->isVisibleTo(panel_.get()), step.end_shown);
    EXPECT_EQ(end->isEnabled(), step.end_enabled);
    EXPECT_EQ(panel_->IsStarted(), step.started);
    EXPECT_EQ(starts, step.starts);
    EXPECT_EQ(ends, step.ends);
  }
}

TEST_F(RightClassroomFormTest, AnEndAnswerAfterThePanelIsGoneIsIgnored) {
  panel_->OnCourseStarted();
  int ends = 0;
  QObject::connect(panel_.get(), &RightClassroomFormEx::SignalEndCourse, [&] { ++ends; });
  // Runs while the slot below is still waiting for its box, so the panel is destroyed in the
  // middle of its own method. If the box is still there, it is then answered with OK.
  QTimer::singleShot(0, [this] {
    panel_.reset();
    if (MsgBox* box = OpenMsgBox()) {
      box->OkButton()->click();
    }
  });
  // When the box returns, the slot must notice that its panel is gone before touching a member or
  // emitting the signal.
  panel_->SlotOnBtnEndClassClicked();
  EXPECT_EQ(panel_, nullptr);
  EXPECT_EQ(ends, 0);
}

TEST_F(RightClassroomFormTest, CameraPairReachesTheWindowAndEmojiButtonToggles) {
  panel_->CloseCameraButton()->click();
  panel_->OpenCameraButton()->click();
  // Closing was clicked first, hence false before true.
  EXPECT_EQ(classroom_.cameras, (std::vector<bool>{false, true}));
  EXPECT_TRUE(panel_->OpenCameraButton()->isChecked());

  // The picker is created on the first click, not along with the panel.
  EXPECT_EQ(panel_->EmojiPicker(), nullptr);
  panel_->EmojiButton()->click();
  QPointer<EmojiForm> picker = panel_->EmojiPicker();
  ASSERT_NE(picker, nullptr);
  EXPECT_TRUE(picker->isVisible());
  // It opens above the button, its right edge 50 pixels right of the button's left.
  const QPoint button = panel_->EmojiButton()->mapToGlobal(QPoint(0, 0));
  // The point (width, height) is the picker's bottom right corner. With the button at (900, 500)
  // it is expected at (950, 510), so the picker reaches 10 pixels below the button's top edge.
  EXPECT_EQ(picker->mapToGlobal(QPoint(picker->width(), picker->height())),
            button + QPoint(50, 10));
  panel_->EmojiButton()->click();
  // The second click hides the picker and keeps it, so the pointer stays the same.
  EXPECT_EQ(panel_->EmojiPicker(), picker);
  EXPECT_FALSE(picker->isVisible());
}

TEST_F(RightClassroomFormTest, TheTeachersVideoLabelIsARegisteredNativeView) {
  const int64_t id = panel_->GetVideoWinId();
  ASSERT_NE(id, 0);
  EXPECT_EQ(VideoViewRegistry::Find(static_cast<quintptr>(id)),
            static_cast<QObject*>(panel_->VideoLabel()));
  // A frame the chat channel posts to the view by its id fills the label.
  QImage frame(320, 240, QImage::Format_RGB32);
  frame.fill(QColor(40, 160, 90));
  // The event is created with new because postEvent takes ownership of it. sendPostedEvents then
  // delivers it at once, without a running loop.
  QCoreApplication::postEvent(VideoViewRegistry::Find(static_cast<quintptr>(id)),
                              new agora::rtc::VideoFrameEvent(5, frame));
  QCoreApplication::sendPostedEvents();
  const QImage shown = panel_->VideoLabel()->pixmap(Qt::ReturnByValue).toImage();
  EXPECT_EQ(shown.size(),
            QSize(RightClassroomFormEx::kVideoWidth, RightClassroomFormEx::kVideoHeight));
  // The frame has a single colour, so scaling from 320 x 240 to the label's size cannot change the
  // sampled pixel.
  EXPECT_EQ(shown.pixelColor(100, 64), QColor(40, 160, 90));
  panel_.reset();
  // The id must leave the registry together with the label, or a late frame would be posted to a
  // deleted object.
  EXPECT_EQ(VideoViewRegistry::Find(static_cast<quintptr>(id)), nullptr);
}

TEST_F(RightClassroomFormTest, NamesAndLinesOfOthersShowAsText) {
  EXPECT_EQ(panel_->NameLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(panel_->NameLabel()->text(), QStringLiteral("<b>王老师</b>"));
  panel_->ShowReceivedMessage(u"<img src=\"x.png\"/><b>粗</b>", "s_lin");
  Rows();
  auto* line = panel_->BubbleList()->findChild<ChatRoomRichTextBubbleForm*>();
  ASSERT_NE(line, nullptr);
  QTextDocument shown;
  // Parsing the label's rich text must give back the received characters, tags included. Markup
  // that was not escaped would turn into a picture and bold text, and the tags would be missing
  // here.
  shown.setHtml(line->GetTextLabel()->text());
  EXPECT_EQ(shown.toPlainText(), QStringLiteral("<img src=\"x.png\"/><b>粗</b>"));
}

}  // namespace
