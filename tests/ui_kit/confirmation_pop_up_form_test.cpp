/*
 * Checks a modal-style confirmation pop-up: its layout, the cover it puts over the main window,
 * the callbacks each answer runs, and dragging by the title bar. The fixture supplies a plain
 * widget as the main window and logs each cover change and callback. The log notes whether the
 * pop-up was still visible, which is how the order of callback and close is tested. A closed
 * pop-up deletes itself later through the event loop, so tests flush deletions before expecting it
 * to be gone.
 */
#include "ui_kit/confirmation_pop_up_form.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <string>
#include <vector>

#include "open_boxes.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/main_window_key_relay.h"

namespace {

void Key(QWidget* target, int key) {
  // sendEvent delivers before it returns, so the event can live on the stack.
  QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

// A pop-up over a stand-in main window that records its cover and the order
// in which callbacks and the close ran.
class ConfirmationPopUpFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    main_window_.setGeometry(150, 60, 500, 400);
    main_window_.show();
    // The first hook logs the cover going on (true) or off (false); the second gives the pop-up
    // the window to centre on.
    SetMainWindowAccess(
        {[this](bool black) { covers_.push_back(black); }, [this] { return &main_window_; }});
    // It has no parent and deletes itself after closing, so the fixture holds it in a QPointer,
    // which turns null by itself.
    pop_up_ = new ConfirmationPopUpForm(nullptr);
    pop_up_->SetLeftButtonCallback([this] { Note("left"); });
    pop_up_->SetCenterButtonCallback([this] { Note("centre"); });
    pop_up_->SetRightButtonCallback([this] { Note("right"); });
    pop_up_->SetInputConfirmCallback(
        [this](const std::u16string& text) { Note("input " + QString::fromStdU16String(text)); });
  }
  void TearDown() override {
    if (pop_up_) {
      pop_up_->close();
    }
    // The pending deletion runs while the hooks are still set; only then are they cleared.
    FlushDeletes();
    SetMainWindowAccess({});
  }

  // Records the step and whether the pop-up was still showing at that moment.
  void Note(const QString& step) {
    // A pop-up that is already deleted counts as closed too.
    steps_.push_back(step + (pop_up_ && pop_up_->isVisible() ? " (open)" : " (closed)"));
  }

  QWidget main_window_;
  QPointer<ConfirmationPopUpForm> pop_up_;
  std::vector<bool> covers_;
  QStringList steps_;
};

TEST_F(ConfirmationPopUpFormTest, DefaultPopUpIsCentredOverTheCoveredMainWindow) {
  EXPECT_EQ(pop_up_->size(), QSize(264, 182));
  QWidget* panel = pop_up_->findChild<QWidget*>("wid_main");
  ASSERT_NE(panel, nullptr);
  // The panel leaves a 6-pixel margin on each side: 252 + 12 = 264 and 170 + 12 = 182.
  EXPECT_EQ(panel->geometry(), QRect(6, 6, 252, 170));
  EXPECT_EQ(pop_up_->Pages()->currentIndex(), 1) << "the input page is current at first";
  EXPECT_EQ(pop_up_->LeftButton()->text(), QStringLiteral("取消"));
  EXPECT_EQ(pop_up_->RightButton()->text(), QStringLiteral("确定"));
  EXPECT_FALSE(pop_up_->InputEdit()->placeholderText().isEmpty());

  pop_up_->show();
  EXPECT_EQ(pop_up_->frameGeometry().center(), main_window_.frameGeometry().center());
  EXPECT_EQ(covers_, std::vector<bool>{true});
  EXPECT_FALSE(pop_up_->CenterButton()->isVisible());
  EXPECT_FALSE(pop_up_->CloseButton()->isVisible());

  pop_up_->close();
  // Closing only schedules the deletion; without this the pointer would not be null yet.
  FlushDeletes();
  EXPECT_TRUE(pop_up_.isNull()) << "a closed pop-up deletes itself";
  EXPECT_EQ(covers_, (std::vector<bool>{true, false}));
}

// Each way of answering, with the callbacks it runs in their order.
TEST_F(ConfirmationPopUpFormTest, EachAnswerRunsItsCallbacksAroundTheClose) {
  struct Case {
    const char* name;
    std::function<void(ConfirmationPopUpForm*)> answer;
    QStringList steps;
    bool stays_open;
  };
  // Confirming hands over the input while the pop-up is open, closes it, and only then runs the
  // right callback. The left callback runs before the close. Escape and the close button run no
  // callback, and the centre button runs its own without closing.
  const std::vector<Case> cases = {
      {"right button",
       [](ConfirmationPopUpForm* p) { p->RightButton()->click(); },
       {"input typed (open)", "right (closed)"},
       false},
      {"return in the line edit",
       [](ConfirmationPopUpForm* p) { Key(p->InputEdit(), Qt::Key_Return); },
       {"input typed (open)", "right (closed)"},
       false},
      {"enter on the pop-up",
       [](ConfirmationPopUpForm* p) { Key(p, Qt::Key_Enter); },
       {"input typed (open)", "right (closed)"},
       false},
      {"left button",
       [](ConfirmationPopUpForm* p) { p->LeftButton()->click(); },
       {"left (open)"},
       false},
      {"escape on the pop-up", [](ConfirmationPopUpForm* p) { Key(p, Qt::Key_Escape); }, {}, false},
      {"escape on the main window",
       [](ConfirmationPopUpForm*) { MainWindowKeyRelay::GetInstance()->Relay(Qt::Key_Escape); },
       {},
       false},
      {"close button", [](ConfirmationPopUpForm* p) { p->SlotBtnCloseClicked(); }, {}, false},
      {"centre button",
       [](ConfirmationPopUpForm* p) {
         // The centre button is hidden by default, so it is shown before the click.
         p->CenterButton()->show();
         p->CenterButton()->click();
       },
       {"centre (open)"},
       true},
      {"another key from the main window",
       [](ConfirmationPopUpForm*) { MainWindowKeyRelay::GetInstance()->Relay(Qt::Key_Return); },
       {},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The framework has already run SetUp once for this test, so each case first takes that pop-up
    // down. The logs are cleared in between because the fixture object stays the same, and closing
    // the old pop-up may add a cover entry.
    TearDown();
    steps_.clear();
    covers_.clear();
    SetUp();
    pop_up_->show();
    pop_up_->InputEdit()->setText("typed");
    c.answer(pop_up_);
    EXPECT_EQ(steps_, c.steps);
    // Deletions have not been flushed at this point, so the pointer can still be used after a
    // close.
    EXPECT_EQ(pop_up_->isVisible(), c.stays_open);
    // The last entry is true from the show while the pop-up stays open, and false once it has
    // closed.
    EXPECT_EQ(covers_.back(), c.stays_open) << "closing always lifts the cover";
  }
}

TEST_F(ConfirmationPopUpFormTest, TextPageStillHandsTheHiddenInputToItsCallback) {
  pop_up_->SetTitle(u"标题");
  pop_up_->SetHeadline(u"要删除吗？");
  pop_up_->HideContent();
  pop_up_->ShowTextPage();
  pop_up_->show();
  EXPECT_EQ(pop_up_->Pages()->currentIndex(), 0);
  EXPECT_FALSE(pop_up_->ContentLabel()->isVisible());
  EXPECT_EQ(pop_up_->TitleLabel()->text(), QStringLiteral("标题"));
  pop_up_->RightButton()->click();
  // The hidden line edit is empty, so its step has two spaces: one after "input" and one before
  // "(open)".
  EXPECT_EQ(steps_, (QStringList{"input  (open)", "right (closed)"}));
}

TEST_F(ConfirmationPopUpFormTest, HiddenLeftButtonAndRenamedContentTakeEffect) {
  pop_up_->HideLeftButton();
  pop_up_->SetContentObjectName("lb_text_499");
  pop_up_->show();
  EXPECT_FALSE(pop_up_->LeftButton()->isVisible());
  EXPECT_EQ(pop_up_->ContentLabel()->objectName(), "lb_text_499");
}

TEST_F(ConfirmationPopUpFormTest, TitleBarDragsThePopUp) {
  pop_up_->show();
  QWidget* title = pop_up_->findChild<QWidget*>("wid_title");
  ASSERT_NE(title, nullptr);
  const QPoint start = pop_up_->pos();
  // The title bar sits 6 pixels inside the pop-up.
  auto send = [&](QEvent::Type type, QPoint local, Qt::MouseButton button, Qt::MouseButtons held) {
    // The global position is worked out from where the pop-up started, not from where it is now,
    // so local points in later events still refer to the original place.
    QMouseEvent event(type, QPointF(local), QPointF(start + local + QPoint(6, 6)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(title, &event);
  };
  send(QEvent::MouseButtonPress, QPoint(20, 10), Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, QPoint(60, 40), Qt::NoButton, Qt::LeftButton);
  // The pointer went from (20, 10) to (60, 40), so the pop-up must have moved by (40, 30).
  EXPECT_EQ(pop_up_->pos(), start + QPoint(40, 30));
  send(QEvent::MouseButtonRelease, QPoint(60, 40), Qt::LeftButton, Qt::NoButton);
  // This move still reports the left button as held, so only the release before it can have ended
  // the drag.
  send(QEvent::MouseMove, QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(pop_up_->pos(), start + QPoint(40, 30)) << "no drag after the release";
}

}  // namespace
