/*
 * Checks a hint dialog: its buttons and answers, its fixed size, the cover over the main window
 * and the form embedded in it. The fixture replaces the main window with a recorder of cover calls
 * and registers a stub form, and the dialogs it makes write their answers into a vector. Both
 * hooks are global, so they are set before a dialog is built and cleared after the test.
 */
#include "ui_kit/hint_form_ex.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <memory>
#include <string>
#include <vector>

#include "ui_kit/main_window_access.h"

namespace {

// Stands in for the error-book name form of the students subsystem.
class NameForm : public HintTipForm {
public:
  // Keeps the callback so that a test can answer in the form's place.
  void SetConfirmCallback(const ConfirmCallback& callback) override { callback_ = callback; }
  ConfirmCallback callback_;
};

class HintFormExTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Records true for laying the cover and false for lifting it; the second function reports no
    // window.
    SetMainWindowAccess({[this](bool black) { covers_.push_back(black); }, [] { return nullptr; }});
    HintTipForm::SetMaker([] { return new NameForm(); });
  }
  void TearDown() override {
    HintTipForm::SetMaker({});
    // The recorder holds this fixture's address and must not outlive it.
    SetMainWindowAccess({});
  }

  std::unique_ptr<HintFormEx> Make(bool darken, bool show_cancel, int width = 368,
                                   int height = 206) {
    return std::make_unique<HintFormEx>(
        width, height, QStringLiteral("新建错题本"), QStringLiteral("说明"), darken,
        [this](int answer) { answers_.push_back(answer); }, show_cancel, nullptr);
  }

  std::vector<bool> covers_;
  std::vector<int> answers_;
};

TEST_F(HintFormExTest, ButtonsAnswerAndEveryCloseLiftsTheCover) {
  struct Case {
    const char* name;
    void (HintFormEx::*slot)();
    std::vector<int> answers;
  };
  // Cancel answers 1, confirm answers 0, and closing gives no answer at all.
  const std::vector<Case> cases = {
      {"cancel", &HintFormEx::SlotCancel, {1}},
      {"confirm", &HintFormEx::SlotConfirm, {0}},
      {"close", &HintFormEx::SlotClose, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answers_.clear();
    covers_.clear();
    // Built without darkening, so nothing is recorded before the slot runs and the single false
    // must come from closing.
    auto hint = Make(false, true);
    hint->show();
    (hint.get()->*c.slot)();
    EXPECT_EQ(answers_, c.answers);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_EQ(covers_, std::vector<bool>{false}) << "closing lifts a cover it did not lay";
    hint->show();
    EXPECT_TRUE(hint->isVisible()) << "a closed hint can be shown again";
  }
}

TEST_F(HintFormExTest, BuildsAtTheOneSizeWithItsTexts) {
  auto hint = Make(true, false, 500, 400);
  EXPECT_EQ(covers_, std::vector<bool>{true}) << "a darkening hint covers the main window";
  EXPECT_EQ(hint->size(), QSize(368, 206));
  // The requested 500 by 400 does not change the dialog's size, yet the title strip takes the
  // requested width.
  EXPECT_EQ(hint->findChild<QWidget*>("wid_title")->width(), 500);
  EXPECT_EQ(hint->TitleLabel()->text(), QStringLiteral("新建错题本"));
  EXPECT_EQ(hint->TextLabel()->text(), QStringLiteral("说明"));
  EXPECT_EQ(hint->CancelButton()->text(), QStringLiteral("取消"));
  EXPECT_EQ(hint->ConfirmButton()->text(), QStringLiteral("确定"));
  // Children count as visible only once their window is shown, so this comes before the button
  // checks.
  hint->show();
  EXPECT_FALSE(hint->CancelButton()->isVisible());
  EXPECT_TRUE(hint->ConfirmButton()->isVisible());
  ASSERT_NE(hint->TipForm(), nullptr);
  EXPECT_EQ(hint->TipForm()->size(), QSize(368, 166));

  hint->SetCancelButton(u"不了", 90);
  EXPECT_TRUE(hint->CancelButton()->isVisible());
  EXPECT_EQ(hint->CancelButton()->width(), 90);
  // An empty text hides the button, while a text given to the hidden cancel button above brings it
  // out.
  hint->SetConfirmButton(u"", 90);
  EXPECT_FALSE(hint->ConfirmButton()->isVisible());
}

TEST_F(HintFormExTest, EmbeddedFormAnswersOnceItHasTheCallback) {
  auto hint = Make(false, true);
  hint->show();
  std::u16string name;
  hint->SetTipFormCallback([&](int, const std::u16string& text) { name = text; });
  // Once the form has a callback it takes over: both buttons hide and the text label shrinks to
  // nothing.
  EXPECT_FALSE(hint->CancelButton()->isVisible());
  EXPECT_FALSE(hint->ConfirmButton()->isVisible());
  EXPECT_EQ(hint->TextLabel()->size(), QSize(0, 0));
  auto* form = static_cast<NameForm*>(hint->TipForm());
  ASSERT_TRUE(form->callback_);
  form->callback_(0, u"期中错题");
  EXPECT_EQ(name, u"期中错题");
}

TEST_F(HintFormExTest, WithoutARegisteredFormThePanelStillWorks) {
  // Has to come before Make, since the form is already in place when the constructor returns.
  HintTipForm::SetMaker({});
  auto hint = Make(false, true);
  EXPECT_EQ(hint->TipForm(), nullptr);
  // With no form to pass it to, the callback must be accepted without harm.
  hint->SetTipFormCallback([](int, const std::u16string&) {});
  hint->SlotClose();
  EXPECT_TRUE(answers_.empty());
}

}  // namespace
