/*
 * Exercises the side bar, top bar, account popup, poster and advert reader of the main window. The
 * bar tests listen to the shared TransferStation relay or plug callbacks into the tables behind
 * GetMainWindowServices and GetMainWindowPages, then emit button signals and check what comes out.
 * The poster tests install a picture fetcher that answers within the call and record every request
 * to darken the window. These hooks belong to the whole process, so the service and fetcher hooks
 * set here are reset before the next test could call lambdas whose captured locals are gone.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDialog>
#include <QGraphicsEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include "foundation/task_thread_ids.h"
#include "main_window_test_support.h"
#include "shell/main_window/advert_api.h"
#include "shell/main_window/main_left_bar_form_ex.h"
#include "shell/main_window/main_top_bar_form_ex.h"
#include "shell/main_window/popup_main_form_ex.h"
#include "shell/main_window/poster.h"
#include "shell/navigation/transfer_station.h"
#include "tests/support/program_style_sheets.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/head_image_fetcher.h"
#include "ui_kit/leftbar_button.h"
#include "ui_kit/main_window_access.h"
#include "ui_kit/u_line_edit.h"
#include "ui_kit/window_placement.h"
#include "ui_kit/window_placement.h"

namespace {

using Switches = std::vector<int>;

// Records the pages the relay is asked for.
class RelayRecorder {
public:
  // The lambda captures this and the connection has no receiver object, so Qt cannot drop it when
  // the recorder dies; the handle is kept for that.
  RelayRecorder() {
    connection_ =
        QObject::connect(TransferStation::GetInstance(), &TransferStation::SignalSwitchWidget,
                         [this](int page, int, void*) { pages.push_back(page); });
  }
  // Without this, a later page request would write into a destroyed vector.
  ~RelayRecorder() { QObject::disconnect(connection_); }
  // Pages in the order asked for, repeats included.
  Switches pages;

private:
  QMetaObject::Connection connection_;
};

TEST(MainLeftBarTest, ClickChecksTheButtonAndAsksForItsPage) {
  // Made before the bar, so a request sent while the bar is being built would be recorded too.
  RelayRecorder relay;
  MainLeftBarFormEx bar(173, 615, nullptr);
  EXPECT_EQ(bar.CurrentButton(), bar.Button(0));
  EXPECT_TRUE(bar.Button(0)->IsChecked());
  // Emitting the button's own signal takes the path of a click without needing mouse events or a
  // visible bar.
  emit bar.Button(4)->SignalButtonIsClicked();
  EXPECT_FALSE(bar.Button(0)->IsChecked());
  EXPECT_TRUE(bar.Button(4)->IsChecked());
  // The checked button asks again.
  emit bar.Button(4)->SignalButtonIsClicked();
  EXPECT_TRUE(bar.Button(4)->IsChecked());
  // Two entries for two clicks: a click on the checked button is passed on, and the initial
  // selection of button 0 asked for nothing.
  EXPECT_EQ(relay.pages, (Switches{4, 4}));
}

TEST(MainLeftBarTest, SelectionByIndexEmitsNothingAndIgnoresOtherIndexes) {
  RelayRecorder relay;
  MainLeftBarFormEx bar(nullptr);
  // None of these picks a button, and the selection must stay on button 0 instead of being
  // cleared.
  for (int index : {8, 9, -1, 42}) {
    bar.SelectButtonByIndex(index);
    EXPECT_EQ(bar.CurrentButton(), bar.Button(0)) << index;
  }
  bar.SelectButtonByIndex(6);
  EXPECT_EQ(bar.CurrentButton(), bar.Button(6));
  EXPECT_FALSE(bar.Button(0)->IsChecked());
  // Leaves no current button, so the click that follows must cope with having nothing to uncheck.
  bar.ClearSelection();
  EXPECT_EQ(bar.CurrentButton(), nullptr);
  emit bar.Button(2)->SignalButtonIsClicked();
  EXPECT_EQ(bar.CurrentButton(), bar.Button(2));
  // Only the click is recorded. Selecting by index stays silent, so it can mirror a page switch
  // that has already happened without starting another.
  EXPECT_EQ(relay.pages, (Switches{2}));
}

TEST(MainLeftBarTest, ShadowFollowsCheckedAndBadgesFollowCounts) {
  std::function<void(int)> unread;
  bool removed = false;
  // Keeps the observer the bar registers, so the test can send counts itself, and returns the
  // function that unregisters it, so the test can see the bar call it. It must be in place before
  // the bar is constructed.
  GetMainWindowServices().register_unread_count = [&unread,
                                                   &removed](std::function<void(int)> observer) {
    unread = observer;
    return [&removed] { removed = true; };
  };
  {
    MainLeftBarFormEx bar(nullptr);
    ASSERT_TRUE(unread);
    // Each button keeps its own effect object; selection only turns it on or off.
    EXPECT_TRUE(bar.Button(0)->graphicsEffect()->isEnabled());
    EXPECT_FALSE(bar.Button(1)->graphicsEffect()->isEnabled());
    bar.SelectButtonByIndex(1);
    EXPECT_FALSE(bar.Button(0)->graphicsEffect()->isEnabled());
    EXPECT_TRUE(bar.Button(1)->graphicsEffect()->isEnabled());

    unread(12);
    EXPECT_EQ(bar.Button(kPageMessages)->GetBadgeCount(), 12);
    unread(0);
    EXPECT_EQ(bar.Button(kPageMessages)->GetBadgeCount(), 0);
    bar.SetMyStudentUnread(3);
    EXPECT_EQ(bar.Button(kPageMyStudent)->GetBadgeCount(), 3);
    // The two badges are independent: 3 unread for students leaves the messages badge at 0.
    EXPECT_EQ(bar.Button(kPageMessages)->GetBadgeCount(), 0);
  }
  // The bar is gone: its observer left the registry and does nothing if still called.
  EXPECT_TRUE(removed);
  unread(5);
  // The table still holds a lambda that refers to this test's locals, so it is replaced by a
  // default one.
  GetMainWindowServices() = MainWindowServices();
}

TEST(MainLeftBarTest, TrialCourseButtonRunsTheHandlerOnceSet) {
  MainLeftBarFormEx bar(nullptr);
  // A click with no handler set must do nothing; the count of 1 below comes from the second click
  // alone.
  bar.TrialCourseButton()->click();
  int runs = 0;
  bar.SetTrialCourseHandler([&runs] { ++runs; });
  bar.TrialCourseButton()->click();
  EXPECT_EQ(runs, 1);
}

TEST(MainLeftBarTest, TextsAreChinese) {
  MainLeftBarFormEx bar(nullptr);
  for (int i = 0; i < MainLeftBarFormEx::kButtonCount; ++i) {
    const QString text = bar.Button(i)->GetCaption()->text();
    EXPECT_FALSE(text.isEmpty()) << i;
    // A text whose translation is not found shows its key, and these keys start with MAIN_.
    EXPECT_FALSE(text.startsWith("MAIN_")) << i;
  }
  EXPECT_FALSE(bar.TrialCourseButton()->text().isEmpty());
}

// GoogleTest builds a new fixture object for each test, so no window is carried from one test to
// the next.
class TopBarTest : public ::testing::Test {
protected:
  MainWindowFixture fixture_;
};

TEST_F(TopBarTest, EmptySearchAsksForTextAndSwitchesNothing) {
  RelayRecorder relay;
  MainWindow* window = fixture_.Open();
  MainTopBarFormEx* bar = window->TopBar();
  // The search history is read on the helper thread.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  // Delivers what the helper thread posted back, so the history cannot still change between the
  // snapshot and the comparison at the end.
  QCoreApplication::processEvents();
  const QStringList history = bar->SearchField()->GetHistory();
  // Arranged before the click, because the click is what opens the box to be answered.
  MainWindowFixture::AnswerNextBox(true);
  bar->SearchButton()->click();
  EXPECT_TRUE(relay.pages.empty());
  EXPECT_EQ(bar->SearchField()->GetHistory(), history);
}

TEST_F(TopBarTest, SearchSwitchesToTheSearchPageFirst) {
  std::vector<std::string> order;
  // Both hooks append to one list, which makes their relative order visible.
  GetMainWindowPages()[kPageSearch].activate = [&order](QWidget*, int, void*) {
    order.push_back("switch");
  };
  GetMainWindowPages()[kPageSearch].search = [&order](QWidget*, const QString& text) {
    order.push_back("search " + text.toStdString());
  };
  MainWindow* window = fixture_.Open();
  // The spaces around the text show that nothing is trimmed: the page receives " li ", hence the
  // two spaces in the expected "search  li ", and the history stores the same text.
  window->TopBar()->SearchField()->setText(" li ");
  emit window->TopBar()->SearchField()->SignalSearchTea();
  EXPECT_EQ(order, (std::vector<std::string>{"switch", "search  li "})) << "searched as typed";
  EXPECT_EQ(window->CurrentPage(), kPageSearch);
  EXPECT_TRUE(window->TopBar()->SearchField()->GetHistory().contains(" li "));
}

TEST_F(TopBarTest, PopupTogglesUnderTheHead) {
  MainWindow* window = fixture_.Open();
  MainTopBarFormEx* bar = window->TopBar();
  emit bar->SignalShowPopupWindow();
  PopupMainFormEx* popup = bar->Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->isVisible());
  // Centred under the head, and whole on the screen (narrower here than the window).
  const QPoint head = bar->Head()->mapToGlobal(QPoint(0, 0));
  // The head is 32 wide and high: 16 reaches its middle, and 32 + 6 leaves a gap of 6 below it.
  // With the head at (500, 10) and a popup 200 wide, the popup's corner is at (416, 48) before it
  // is kept inside the screen.
  const QRect under(QPoint(head.x() + 16 - popup->width() / 2, head.y() + 32 + 6), popup->size());
  EXPECT_EQ(popup->pos(), KeepInside(under, popup->screen()->availableGeometry()));
  emit bar->SignalShowPopupWindow();
  EXPECT_FALSE(popup->isVisible());
  emit bar->SignalShowPopupWindow();
  EXPECT_EQ(bar->Popup(), popup) << "made once, then reused";
  EXPECT_TRUE(popup->isVisible());
}

// Its quit question and cache notice have no parent: they open on the main window.
TEST_F(TopBarTest, BoxesFromThePopupOpenOnTheMainWindow) {
  MainWindow* window = fixture_.Open();
  emit window->TopBar()->SignalShowPopupWindow();
  // With the popup active, a box that simply took the active window as its opener would end up on
  // the popup, which can be hidden at any toggle.
  QApplication::setActiveWindow(window->TopBar()->Popup());
  QDialog box;
  EXPECT_EQ(OpenerOf(&box), window);
}

TEST(PopupMainFormTest, FiguresKeepTheLastGoodAnswer) {
  // Holds the completion callback of the latest request, so the test decides when the answer comes
  // and what it says.
  MainWindowServices::TeacherDetailDone answer;
  GetMainWindowServices().request_teacher_detail =
      [&answer](const std::string&, MainWindowServices::TeacherDetailDone done) { answer = done; };
  PopupMainFormEx popup(nullptr);
  const QString before = popup.PriceLabel()->text();
  EXPECT_TRUE(before.startsWith("0")) << before.toStdString();
  EXPECT_FALSE(popup.NameLabel()->text().contains("COMMON_"));
  popup.Refresh();
  ASSERT_TRUE(answer);
  // The first argument is the result code, and anything but 0 is a failure. The 9s differ from the
  // initial figures, so applying them would show.
  answer(1, 9, 9.9, 9);
  // Runs anything the answer queued; otherwise the check below could pass merely because the
  // change had not arrived yet.
  QApplication::processEvents();
  EXPECT_EQ(popup.PriceLabel()->text(), before) << "a failed answer changes nothing";
  struct Case {
    double price;
    const char* shown;
  };
  // Prices are rounded to one decimal, which is always written out: 12.345 gives 12.3, 0 gives 0.0
  // and 7.96 gives 8.0.
  for (const Case& c : {Case{12.345, "12.3"}, Case{0, "0.0"}, Case{7.96, "8.0"}}) {
    popup.Refresh();
    // After the code come the student count, the price and the time; the labels checked after the
    // loop keep the 4 and the 120.
    answer(0, 4, c.price, 120);
    QApplication::processEvents();
    EXPECT_TRUE(popup.PriceLabel()->text().startsWith(c.shown)) << c.shown;
  }
  EXPECT_TRUE(popup.StudentLabel()->text().startsWith("4"));
  EXPECT_TRUE(popup.TimeLabel()->text().startsWith("120"));
  // Drops the lambda that refers to the local answer.
  GetMainWindowServices() = MainWindowServices();
}

TEST(PopupMainFormTest, ActionsBecomeSignals) {
  PopupMainFormEx popup(nullptr);
  QSignalSpy quit(&popup, &PopupMainFormEx::SignalCloseWindow);
  QSignalSpy clean(&popup, &PopupMainFormEx::SignalCleanCache);
  popup.QuitButton()->click();
  popup.CleanCacheButton()->click();
  EXPECT_EQ(quit.count(), 1);
  EXPECT_EQ(clean.count(), 1);
  EXPECT_EQ(popup.QuitButton()->focusPolicy(), Qt::NoFocus) << "a press does not close the panel";
}

// Pictures come from a folder of the test: a URL ending in ".png" is written
// there as a picture, "broken" as a file that is no picture, anything else fails.
class PosterTest : public ::testing::Test {
protected:
  // The fetcher calls done before it returns, so the poster has to cope with an answer that
  // arrives inside its own request. Files are named after the running count, 1.png, 2.png and so
  // on, so no picture overwrites another.
  void SetUp() override {
    SetHeadImageFetcher([this](const HeadImageFetch& fetch, HeadImageFetchDone done) {
      ++fetches_;
      const QString path = dir_.filePath(QString::number(fetches_) + ".png");
      if (QString::fromStdString(fetch.url).endsWith(".png")) {
        QImage(300, 400, QImage::Format_RGB32).save(path);
      } else if (fetch.url == "broken") {
        // The file object ends with this branch, which closes it and writes out its bytes before
        // done hands over the path.
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("not a picture");
      } else {
        // An empty path is how a fetch reports failure.
        done("");
        return;
      }
      done(path.toStdString());
    });
    SetMainWindowAccess({[this](bool black) { cover_.push_back(black); }, {}});
  }
  // Both hooks capture the fixture, so they must go before it is destroyed.
  void TearDown() override {
    SetHeadImageFetcher({});
    SetMainWindowAccess({});
  }

  QTemporaryDir dir_;
  int fetches_ = 0;
  // Every darken (true) and lift (false) request, in order; a poster that was shown and closed
  // leaves one of each.
  std::vector<bool> cover_;
};

TEST_F(PosterTest, ThreeAdvertsGetSelectorsAndATimer) {
  // The poster deletes itself after closing; QPointer turns null then, where a plain pointer would
  // dangle.
  QPointer<Poster> poster = new Poster(nullptr);
  poster->SetAdverts({"a.png", "b.png", "c.png"}, {"la", "lb", "lc"});
  poster->ShowAdverts();
  QApplication::processEvents();
  ASSERT_TRUE(poster->isVisible());
  const QList<QAbstractButton*> selectors = poster->Selectors()->buttons();
  ASSERT_EQ(selectors.size(), 3);
  // Dots are 10 wide and 27 apart: 119, 146, 173.
  const int xs[] = {119, 146, 173};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(poster->Selectors()->button(i)->geometry(), QRect(xs[i], 378, 10, 10)) << i;
  }
  EXPECT_EQ(poster->Selectors()->checkedId(), 0);
  EXPECT_TRUE(poster->SwitchTimer()->isActive());
  EXPECT_EQ(poster->SwitchTimer()->interval(), Poster::kSwitchIntervalMs);
  // The timer's step: 0, 1, 2, 0.
  for (int expected : {1, 2, 0}) {
    // Calls the step directly instead of waiting for the timer; after the last index it wraps to
    // 0.
    poster->SlotSetSelectedRadio();
    EXPECT_EQ(poster->Selectors()->checkedId(), expected);
  }
  // Four pictures have been on show, but the window was darkened only once.
  EXPECT_EQ(cover_, (std::vector<bool>{true}));
  poster->close();
  // Deferred deletions are not run by processEvents, so they are sent explicitly.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(poster.isNull());
  EXPECT_EQ(cover_, (std::vector<bool>{true, false}));
}

// A page dot is a 10 x 10 button on the picture; a dot bigger than its button
// is cut off at the button's edges.
TEST_F(PosterTest, EachPageDotIsWholeInsideItsButton) {
  // Stays alive for the whole test, because the dot's size depends on the style in force when it
  // is measured.
  ScopedProgramLooks looks;
  ASSERT_TRUE(looks.Loaded()) << "VEXA_SOURCE_DIR must name the source folder";
  QPointer<Poster> poster = new Poster(nullptr);
  poster->SetAdverts({"a.png", "b.png", "c.png"}, {"la", "lb", "lc"});
  poster->ShowAdverts();
  QApplication::processEvents();
  // Without this, an empty list would skip the loop and the test would pass having measured
  // nothing.
  ASSERT_EQ(poster->Selectors()->buttons().size(), 3);
  for (QAbstractButton* button : poster->Selectors()->buttons()) {
    QStyleOptionButton option;
    option.initFrom(button);
    // The style reports the dot in the button's own coordinates, so it can be compared with the
    // button's rect: a dot 12 wide starting at 0 would reach past the 10 available.
    const QRect dot =
        button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
    EXPECT_TRUE(button->rect().contains(dot))
        << "dot " << dot.width() << " x " << dot.height() << " at " << dot.x() << ", " << dot.y();
  }
  poster->close();
}

TEST_F(PosterTest, OneAdvertHasNoSelectorsNorTimer) {
  auto* poster = new Poster(nullptr);
  poster->SetAdverts({"a.png"}, {"la"});
  poster->ShowAdverts();
  QApplication::processEvents();
  EXPECT_TRUE(poster->isVisible());
  EXPECT_TRUE(poster->Selectors()->buttons().isEmpty());
  EXPECT_FALSE(poster->SwitchTimer()->isActive());
  poster->close();
}

TEST_F(PosterTest, PictureThatFailsClosesThePosterAndLeavesNoCover) {
  struct Case {
    std::vector<std::string> pictures;
    std::vector<std::string> links;
    bool fetched;
  };
  // The first three cases fetch a picture and fail on it, even when a good one follows. The last
  // two, three pictures for two links and empty lists, are refused before anything is fetched.
  const Case cases[] = {
      {{"missing"}, {"l"}, true},
      {{"broken"}, {"l"}, true},
      {{"broken", "b.png"}, {"l", "m"}, true},
      {{"a.png", "b.png", "c.png"}, {"l", "m"}, false},
      {{}, {}, false},
  };
  for (const Case& c : cases) {
    // Reset for each case, unlike cover_, which must stay empty across all of them.
    fetches_ = 0;
    QPointer<Poster> poster = new Poster(nullptr);
    poster->SetAdverts(c.pictures, c.links);
    poster->ShowAdverts();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(fetches_ > 0, c.fetched);
    EXPECT_TRUE(poster.isNull() || !poster->isVisible());
    EXPECT_TRUE(cover_.empty()) << "never shown, never covered";
    // Frees a poster that did not delete itself; if it did, the pointer is null and delete does
    // nothing.
    delete poster.data();
  }
}

TEST_F(PosterTest, LaterPictureThatFailsLiftsTheCover) {
  QPointer<Poster> poster = new Poster(nullptr);
  poster->SetAdverts({"a.png", "broken"}, {"la", "lb"});
  poster->ShowAdverts();
  QApplication::processEvents();
  ASSERT_TRUE(poster->isVisible());
  // Moves on to the broken picture. The window is already darkened by now, so closing has to lift
  // that again.
  poster->SlotSetSelectedRadio();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(poster.isNull());
  EXPECT_EQ(cover_, (std::vector<bool>{true, false}));
}

TEST_F(PosterTest, CloseButtonAnimatesThenCloses) {
  QPointer<Poster> poster = new Poster(nullptr);
  poster->SetAdverts({"a.png", "b.png"}, {"la", "lb"});
  poster->ShowAdverts();
  QApplication::processEvents();
  poster->CloseButton()->click();
  QPropertyAnimation* animation = poster->CloseAnimation();
  // The picture first swells from 300 x 400 by a tenth, then shrinks to a point. Both frames share
  // a centre: 11 + 330 / 2 = 176 and 77 + 440 / 2 = 297.
  EXPECT_EQ(animation->keyValueAt(0.27).toRect(), QRect(11, 77, 330, 440));
  EXPECT_EQ(animation->endValue().toRect(), QRect(176, 297, 0, 0));
  // Jumps to the end of the animation, which finishes it without waiting in real time.
  animation->setCurrentTime(Poster::kAnimationMs);
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(poster.isNull());
  EXPECT_EQ(cover_, (std::vector<bool>{true, false}));
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a text that does
// not parse is still reported with its content.
ApiResult Reply(const char* text) {
  ApiResult result;
  EXPECT_TRUE(ParseApiResult(text, result)) << text;
  return result;
}

TEST(AdvertApiTest, RepliesBecomeParallelLists) {
  struct Case {
    const char* name;
    AdvertKind kind;
    const char* reply;
    std::vector<std::string> images;
    std::vector<std::string> urls;
  };
  // Pop adverts come in groups, each with a list, and are flattened in order; banners are one flat
  // array. A missing url becomes an empty string rather than being left out, so images[i] and
  // urls[i] still belong together: "e" pairs with "" and "f" with "5".
  const Case cases[] = {
      {"groups in order",
       AdvertKind::kPop,
       R"({"code":0,"msg":"","data":[{"list":[{"image":"a","url":"1"},{"image":"b","url":"2"}]},)"
       R"({"list":[]},{"list":[{"image":"c","url":"3"}]}]})",
       {"a", "b", "c"},
       {"1", "2", "3"}},
      {"a group without list is skipped",
       AdvertKind::kPop,
       R"({"code":0,"msg":"","data":[{"nolist":1},{"list":{"image":"x"}},{"list":[{"image":"d","url":"4"}]}]})",
       {"d"},
       {"4"}},
      {"a banner without url",
       AdvertKind::kBanner,
       R"({"code":0,"msg":"","data":[{"image":"e"},{"image":"f","url":"5"}]})",
       {"e", "f"},
       {"", "5"}},
      {"data as an object", AdvertKind::kPop, R"({"code":0,"msg":"","data":{"list":[]}})", {}, {}},
      {"a failed reply",
       AdvertKind::kBanner,
       R"({"code":500,"msg":"x","data":[{"image":"g","url":"6"}]})",
       {},
       {}},
  };
  for (const Case& c : cases) {
    const AdvertList list = ReadAdverts(Reply(c.reply), c.kind);
    EXPECT_EQ(list.images, c.images) << c.name;
    EXPECT_EQ(list.urls, c.urls) << c.name;
  }
}

TEST_F(TopBarTest, PopAdvertAnswerReachesThePosterOnlyWhenWhole) {
  MainWindow* window = fixture_.Open();
  QPointer<Poster> poster = window->GetPoster();
  // Every fetch fails, so a poster that tries to show anything closes. That the poster is still
  // there after the first two answers proves they never reached it.
  SetHeadImageFetcher([](const HeadImageFetch&, HeadImageFetchDone done) { done(""); });
  // Three pictures with two links are dropped whole, not cut down to two pairs.
  window->SlotGetAppCPM(0, u"", {"a", "b", "c"}, {"1", "2"});
  window->SlotGetAppCPM(7, u"failed", {"a"}, {"1"});
  QApplication::processEvents();
  EXPECT_FALSE(poster.isNull()) << "no advert was shown or tried";
  window->SlotGetAppCPM(0, u"", {"a"}, {"1"});
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(poster.isNull()) << "its picture failed, so it closed";
  EXPECT_FALSE(window->Cover()->isVisible());
  SetHeadImageFetcher({});
}

}  // namespace
