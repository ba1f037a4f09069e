/*
 * Loads a small map of two letter groups into the country list and checks its rows, its selection
 * signal and the look of its labels. Rows are chosen through the inner list widget, as a click
 * would, and the ids reported by the signal are collected in order. The look is read from the
 * labels' object names: lb_text_322 for a selected or hovered row, lb_text_307 for a normal one.
 */
#include "login/ui/country_list_widget.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <vector>

#include "login/ui/country_label.h"

namespace {

// The key is the letter's place in the alphabet, 1 for A and 26 for Z; the letters between have no
// group.
CountryMap TwoGroups() {
  return {{1, {{1, "7", u"阿根廷", "54"}, {1, "8", u"澳大利亚", "61"}}},
          {26, {{26, "9", u"赞比亚", "260"}}}};
}

class CountryListWidgetTest : public ::testing::Test {
protected:
  void SetUp() override {
    list_.LoadCountries(TwoGroups());
    QObject::connect(&list_, &CountryListWidget::SignalCountrySelected,
                     [this](const Country& country) { chosen_.push_back(country.itemId); });
    list_.show();
  }
  CountryLabel* Row(int index) {
    // Gives null where the row's widget is not a CountryLabel, so callers must pass the index of a
    // country row.
    return qobject_cast<CountryLabel*>(list_.List()->itemWidget(list_.List()->item(index)));
  }
  void Choose(int index) { list_.List()->setCurrentRow(index); }

  CountryListWidget list_{nullptr};
  std::vector<std::string> chosen_;
};

TEST_F(CountryListWidgetTest, RowsFollowTheGroupsUnderTheirLetters) {
  // Two letter rows and three countries: A at 0, its countries at 1 and 2, Z at 3 and its country
  // at 4.
  ASSERT_EQ(list_.List()->count(), 5);
  EXPECT_FALSE(list_.IsEmpty());
  auto* a = qobject_cast<QLabel*>(list_.List()->itemWidget(list_.List()->item(0)));
  auto* z = qobject_cast<QLabel*>(list_.List()->itemWidget(list_.List()->item(3)));
  ASSERT_TRUE(a && z);
  EXPECT_EQ(a->text(), "A");
  EXPECT_EQ(z->text(), "Z");
  EXPECT_EQ(Row(2)->NameLabel()->text(), QStringLiteral("澳大利亚"));
  EXPECT_EQ(Row(2)->CodeLabel()->text(), "+61");
  EXPECT_EQ(list_.height(), 170);
}

TEST_F(CountryListWidgetTest, ChoosingACountryReportsItOnceAndHides) {
  Choose(0);
  EXPECT_TRUE(chosen_.empty()) << "a letter row selects nothing";
  EXPECT_TRUE(list_.isVisible());

  Choose(4);
  EXPECT_EQ(chosen_, std::vector<std::string>{"9"});
  EXPECT_FALSE(list_.isVisible());
  EXPECT_EQ(Row(4)->NameLabel()->objectName(), "lb_text_322");

  list_.show();
  // Row 4 is still the current row although the list was hidden and shown, so the widget signals
  // no change and nothing is reported twice.
  Choose(4);
  EXPECT_EQ(chosen_.size(), 1u) << "the selected row again changes nothing";
  Choose(1);
  EXPECT_EQ(chosen_, (std::vector<std::string>{"9", "7"}));
  EXPECT_EQ(Row(4)->NameLabel()->objectName(), "lb_text_307") << "the old row looks normal again";
  EXPECT_TRUE(Row(1)->IsSelected());
}

TEST(CountryLabelTest, HoverLooksLikeSelectedButASelectedRowKeepsItsLook) {
  CountryLabel row(nullptr);
  QEvent enter(QEvent::Enter);
  QEvent leave(QEvent::Leave);
  // sendEvent delivers directly, so the label has changed by the next line and no real pointer is
  // needed.
  QCoreApplication::sendEvent(&row, &enter);
  EXPECT_EQ(row.NameLabel()->objectName(), "lb_text_322");
  QCoreApplication::sendEvent(&row, &leave);
  EXPECT_EQ(row.CodeLabel()->objectName(), "lb_text_307");
  row.SetSelected(true);
  // The pointer leaving would normally bring back the plain look; selection must win over it.
  QCoreApplication::sendEvent(&row, &leave);
  EXPECT_EQ(row.NameLabel()->objectName(), "lb_text_322");
}

}  // namespace
