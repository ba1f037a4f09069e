/*
 * Fills the going, waiting and ended course cards with hand-built records and checks the labels,
 * buttons and signals that result. Each test passes a record to SetCourseInfo and then reads the
 * card, or clicks it and collects the course ids its signals carry. The cards are never shown, so
 * visibility is asked relative to the card itself. Deleting opens a modal box that blocks the
 * click, so its answer has to be queued beforehand.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <memory>

#include "class_course/ui/end_course_item.h"
#include "class_course/ui/going_course_item.h"
#include "class_course/ui/waiting_course_item.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "ui_kit/msg_confirm_box.h"

namespace {

// The id "77" is what the signal tests expect back, and the two dates supply the 3, 2, 4, 27 in
// the waiting card's time text. The current lesson is left untouched, so a test that needs one
// sets it afterwards.
ClassCourseDetailInfo Course(double price, double discount, const std::string& phase = "") {
  ClassCourseDetailInfo course;
  course.courseId = "77";
  course.title = u"函数";
  course.grade = u"初二";
  course.bookVersion = u"人教版";
  course.price = price;
  course.discount = discount;
  course.groupCountDesc = u"二人拼团";
  course.phase = phase;
  course.startTime = QDateTime(QDate(2027, 3, 2), QTime(19, 0)).toSecsSinceEpoch();
  course.endTime = QDateTime(QDate(2027, 4, 27), QTime(20, 0)).toSecsSinceEpoch();
  return course;
}

TEST(CourseCards, PricesShowOneOrTwoByDiscount) {
  struct Case {
    double discount;
    bool two;
    QString single;
    QString group;
  };
  // Discounts of 1.0 and 0.0 both leave one price, the full 100.00, in the group label. With 0.8
  // the group label shows 100 * 0.8 = 80.00, and the single price and the group title appear
  // beside it.
  const Case cases[] = {
      {1.0, false, "", QString::fromUtf8("￥100.00")},
      {0.0, false, "", QString::fromUtf8("￥100.00")},
      {0.8, true, QString::fromUtf8("￥100.00"), QString::fromUtf8("￥80.00")},
  };
  for (const Case& c : cases) {
    GoingCourseItem card;
    card.SetCourseInfo(Course(100, c.discount));
    // isVisibleTo answers whether the label would be visible once the card is shown. Plain
    // isVisible would be false for every label here, whatever the discount.
    EXPECT_EQ(card.SinglePriceLabel()->isVisibleTo(&card), c.two) << c.discount;
    EXPECT_EQ(card.GroupTitleLabel()->isVisibleTo(&card), c.two) << c.discount;
    EXPECT_EQ(card.GroupPriceLabel()->text(), c.group) << c.discount;
    if (c.two) {
      EXPECT_EQ(card.SinglePriceLabel()->text(), c.single);
      EXPECT_EQ(card.GroupTitleLabel()->text(), QString::fromUtf8("二人拼团： "));
    }
  }
  // A card that was never given a course answers "-1" instead of an empty id.
  EXPECT_EQ(GoingCourseItem().GetCourseId(), "-1");
}

TEST(CourseCards, OngoingStateFollowsTheCurrentLessonsPhase) {
  const QString form = QString::fromUtf8("当前课时：");
  struct Case {
    const char* phase;
    QString state;
  };
  // Phases are matched exactly: "IN_USE" in capitals gets the same fallback text as an empty
  // phase.
  const Case cases[] = {
      {"in_use", GetLiteralText("state_classing") + GetLiteralText("colon")},
      {"out_use", GetLiteralText("current_class") + GetLiteralText("colon")},
      {"waiting", GetLiteralText("next_class") + GetLiteralText("colon")},
      {"IN_USE", form},
      {"", form},
  };
  for (const Case& c : cases) {
    ClassCourseDetailInfo course = Course(50, 1.0);
    course.currentItem.phase = c.phase;
    course.currentItem.title = u"一次函数";
    GoingCourseItem card;
    card.SetCourseInfo(course);
    EXPECT_EQ(card.StateLabel()->text(), c.state) << c.phase;
    EXPECT_EQ(card.ChildTitleLabel()->text(), QString()) << "no lesson id: no title";
    // The same card is filled a second time, so this also checks that a later SetCourseInfo
    // replaces what the earlier one left.
    course.currentItem.id = "l1";
    card.SetCourseInfo(course);
    EXPECT_EQ(card.ChildTitleLabel()->text(), QString::fromUtf8("一次函数"));
  }
}

TEST(CourseCards, WaitingCountsBuyersAndEndedShowsDeleteOnlyWhenCancelled) {
  ClassCourseDetailInfo course = Course(50, 1.0);
  course.enrollCount = 4;
  WaitingCourseItem waiting;
  waiting.SetCourseInfo(course);
  EXPECT_EQ(waiting.StateLabel()->text(),
            GetLiteralText("already_have") + "4" + GetLiteralText("people_buy"));
  EXPECT_EQ(waiting.CourseTimeLabel()->text(),
            QString::fromStdU16String(FormatWString(GetLiteralTextW("time_begin_end"), 3, 2, 4, 27)));

  struct Case {
    const char* phase;
    bool deletable;
  };
  // Only the exact word "cancel" makes a course deletable. "Cancel" would expose a comparison that
  // ignores case, and "cancelled" one that looks only at the beginning.
  for (const Case& c : {Case{"cancel", true}, Case{"Cancel", false}, Case{"cancelled", false},
                        Case{"end", false}}) {
    EndCourseItem card;
    card.SetCourseInfo(Course(50, 1.0, c.phase));
    EXPECT_EQ(card.Button()->isVisibleTo(&card), c.deletable) << c.phase;
    EXPECT_EQ(card.StateLabel()->text(),
              GetLiteralText(c.deletable ? "course_cancel" : "course_end"))
        << c.phase;
  }
}

// Answers the confirmation box that the delete button opens.
void AnswerConfirmation(bool ok) {
  // The zero timer fires only when an event loop runs, and the next one is the box's own loop
  // inside click(). It must therefore be queued before the click, since click() does not return
  // until the box is answered. The flag is captured by value because this function has returned by
  // then.
  QTimer::singleShot(0, [ok] {
    auto* box = qobject_cast<MsgConfirmBox*>(QApplication::activeModalWidget());
    // A failed ASSERT leaves only this lambda, which is enough to keep the next statement from
    // using a null box.
    ASSERT_NE(box, nullptr);
    (ok ? box->OkButton() : box->CancelButton())->click();
  });
}

TEST(CourseCards, DeleteAsksFirstAndOnlyAConfirmationSendsIt) {
  EndCourseItem card;
  card.SetCourseInfo(Course(50, 1.0, "cancel"));
  std::vector<std::string> deleted;
  QObject::connect(&card, &EndCourseItem::SignalDeleteCourse,
                   [&deleted](std::string id) { deleted.push_back(id); });
  // The refusal comes first, so the second round also proves that the card can still ask again
  // after a cancel. Exactly one "77" at the end means the cancelled round sent nothing later
  // either.
  AnswerConfirmation(false);
  card.Button()->click();
  EXPECT_TRUE(deleted.empty());
  AnswerConfirmation(true);
  card.Button()->click();
  EXPECT_EQ(deleted, std::vector<std::string>{"77"});
}

TEST(CourseCards, InviteAsksForTheBoxUnderItsButtonAndAPressOpensTheCourse) {
  WaitingCourseItem card;
  card.SetCourseInfo(Course(50, 1.0));
  std::vector<std::string> qr;
  std::vector<std::string> opened;
  QObject::connect(&card, &InviteCourseItem::SignalShowQrcode,
                   [&qr](std::string id, QPoint) { qr.push_back(id); });
  QObject::connect(&card, &BaseCourseItem::SignalItemClicked,
                   [&opened](std::string id) { opened.push_back(id); });
  card.Button()->click();
  EXPECT_EQ(qr, std::vector<std::string>{"77"});
  // Asking for the invitation box must not open the course as well.
  EXPECT_TRUE(opened.empty());
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers the press before it returns, so the event can live on the stack and the
  // result can be checked at once.
  QApplication::sendEvent(&card, &press);
  EXPECT_EQ(opened, std::vector<std::string>{"77"});
}

}  // namespace
