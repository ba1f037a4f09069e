/*
 * Checks the pop-up that says the class has no room for another video: its texts and single
 * visible button, and that asking for it from a worker thread still shows it on the GUI thread.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <thread>

#include "classroom/ui/video_ceiling_tip.h"
#include "tests/support/wait_until.h"
#include "ui_kit/confirmation_pop_up_form.h"

namespace {

std::vector<ConfirmationPopUpForm*> ShownTips() {
  std::vector<ConfirmationPopUpForm*> tips;
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    auto* tip = qobject_cast<ConfirmationPopUpForm*>(widget);
    if (tip != nullptr && tip->isVisible()) {
      tips.push_back(tip);
    }
  }
  return tips;
}

TEST(VideoCeilingTip, SaysEveryPlaceIsTakenWithOneButtonThatCloses) {
  QPointer<ConfirmationPopUpForm> tip = MakeVideoCeilingTip();
  EXPECT_EQ(tip->TitleLabel()->text(), QStringLiteral("提示"));
  EXPECT_TRUE(tip->ContentLabel()->text().contains(QStringLiteral("8")));
  EXPECT_EQ(tip->ContentLabel()->objectName(), QStringLiteral("lb_text_370"));
  EXPECT_FALSE(tip->HeadlineLabel()->isVisibleTo(tip));
  EXPECT_FALSE(tip->LeftButton()->isVisibleTo(tip));
  EXPECT_EQ(tip->RightButton()->text(), QStringLiteral("确定"));
  tip->show();
  tip->RightButton()->click();
  // QPointer turns null once the form is destroyed. Deferred deletes are sent by hand because
  // processEvents alone leaves them pending while no event loop is running.
  EXPECT_TRUE(WaitUntil([&tip] {
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return tip.isNull();
  }));
}

TEST(VideoCeilingTip, AnotherThreadHandsThePopUpToTheGuiThread) {
  std::thread helper([] { ShowVideoCeilingTip(); });
  helper.join();
  // This thread has run no events since the call, so the request can only be queued.
  EXPECT_TRUE(ShownTips().empty());
  ASSERT_TRUE(WaitUntil([] { return ShownTips().size() == 1; }));
  ShownTips()[0]->close();
}

}  // namespace
