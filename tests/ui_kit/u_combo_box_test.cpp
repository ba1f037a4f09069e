/*
 * Drives a combo box whose entries open in a separate popup holding a list widget. The fixture
 * shows an empty combo of fixed size at a fixed place, and tests add the entries, open the popup
 * and read the outcome from the popup, the current index and the object name. That name tells open
 * from closed: showing the popup puts on the open name, and each way of closing tried here brings
 * the closed one back.
 */
#include "ui_kit/u_combo_box.h"

#include <QApplication>
#include <QFrame>
#include <QListWidget>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

class ComboBoxTest : public ::testing::Test {
protected:
  void SetUp() override {
    combo_.setFixedSize(120, 28);
    combo_.move(200, 100);
    combo_.show();
  }
  void Fill() {
    for (const char* text : {"week", "month", "year"}) {
      combo_.AddItem(text, Qt::AlignCenter);
    }
  }
  UComboBox combo_;
};

TEST_F(ComboBoxTest, EmptyComboDoesNotOpen) {
  combo_.showPopup();
  EXPECT_FALSE(combo_.GetPopup()->isVisible());
  EXPECT_EQ(combo_.objectName(), "combo_1");
}

TEST_F(ComboBoxTest, PopupStartsUnderComboAtOffset) {
  Fill();
  EXPECT_EQ(combo_.count(), 3);
  EXPECT_EQ(combo_.GetList()->count(), 3);
  combo_.SetPopupOffset(5, 10);
  combo_.showPopup();
  ASSERT_TRUE(combo_.GetPopup()->isVisible());
  const QPoint top_left = combo_.mapToGlobal(QPoint(0, 0));
  // The first offset is the vertical gap and the second the horizontal shift: with (5, 10) the
  // popup starts 10 to the right and 28 + 5 = 33 below the combo's top, 28 being its fixed height.
  EXPECT_EQ(combo_.GetPopup()->pos(), top_left + QPoint(10, 28 + 5));
  EXPECT_EQ(combo_.objectName(), "combo_3");
  combo_.hidePopup();
}

TEST_F(ComboBoxTest, PopupSizeKeepsFixedWidth) {
  combo_.SetPopupWidth(120);
  combo_.SetPopupHeight(80);
  EXPECT_EQ(combo_.GetPopup()->size(), QSize(120, 80));
  EXPECT_EQ(combo_.GetPopup()->minimumWidth(), 120);
  EXPECT_EQ(combo_.GetPopup()->maximumWidth(), 120);
}

TEST_F(ComboBoxTest, ChoosingItemSelectsAndCloses) {
  Fill();
  combo_.showPopup();
  combo_.SlotSetCurrentIndex(combo_.model()->index(2, 0));
  EXPECT_EQ(combo_.currentIndex(), 2);
  EXPECT_EQ(combo_.currentText(), "year");
  EXPECT_FALSE(combo_.GetPopup()->isVisible());
  EXPECT_EQ(combo_.objectName(), "combo_1");
}

TEST_F(ComboBoxTest, ClosingPopupElsewhereRestoresClosedName) {
  Fill();
  combo_.SetNormalObjectName("combo_9");
  combo_.showPopup();
  // Hidden directly, without hidePopup(), so the closed name must come back through the popup's
  // own hiding.
  combo_.GetPopup()->hide();
  EXPECT_EQ(combo_.objectName(), "combo_9");
}

TEST_F(ComboBoxTest, OpenNameAppliesAtNextShow) {
  Fill();
  combo_.SetOpenObjectName("combo_open");
  EXPECT_EQ(combo_.objectName(), "combo_1");
  combo_.showPopup();
  EXPECT_EQ(combo_.objectName(), "combo_open");
  combo_.hidePopup();
}

// A wheel turned while scrolling a form over its combo boxes moves the form, never
// their choice; a combo the user is working in still turns with it.
TEST_F(ComboBoxTest, WheelChangesTheChoiceOnlyWhileTheComboHasFocus) {
  Fill();
  combo_.setCurrentIndex(0);
  const struct {
    bool focused;
    int index;
    bool accepted;
  } cases[] = {{false, 0, false}, {true, 1, true}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.focused);
    // Qt gives keyboard focus only inside the active window.
    QApplication::setActiveWindow(&combo_);
    if (entry.focused) {
      combo_.setFocus();
    } else {
      combo_.clearFocus();
    }
    QApplication::processEvents();
    ASSERT_EQ(combo_.hasFocus(), entry.focused);
    QWheelEvent wheel(QPointF(5, 5), QPointF(combo_.mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Events start out accepted; cleared, the flag shows whether the combo took the wheel.
    wheel.setAccepted(false);
    QApplication::sendEvent(&combo_, &wheel);
    EXPECT_EQ(combo_.currentIndex(), entry.index);
    EXPECT_EQ(wheel.isAccepted(), entry.accepted);
  }
}

}  // namespace
