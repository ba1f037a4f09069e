/*
 * Drives CoursewarePPTBoards through its public calls, with a fake view in place of a real
 * presentation, and checks everything it reports. Calls such as AddCourseware, ShowBoard and
 * LoadH5 play the lesson window's part, while Finish on the fake view and the boards' on... calls
 * play the presentation's. The fixture's callbacks write into vectors, and the fake keeps its own
 * lists of loads and scripts, so comparing whole vectors pins the order as well as the content.
 * view_ is null until the boards ask for their view, so tests load an address before they use it.
 */
#include <QCoreApplication>
#include <QMetaMethod>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "fake_presentation_view.h"
#include "foundation/app_config.h"
#include "foundation/file_util.h"
#include "lesson/board/ui/courseware_ppt_boards.h"
#include "lesson/board/ui/ppt_board.h"

namespace {

const char kHost[] = "https://courseware.example.com:8443";
const char kDeck[] = "https://courseware.example.com:8443/h5/deck/index.html";

// One report with its numbers already read out of the callback's pointers, so it stays valid after
// the callback returns. second is -1 when the report came without a second pointer.
struct Command {
  CallbackCommandType type;
  int first;
  int second;
};

class PPTBoardsTest : public ::testing::Test {
protected:
  PPTBoardsTest() {
    // LoadH5 compares addresses with this host, so it has to be set before the first load.
    AppConfig::SetHost("API_PPT_HOST", kHost);
    boards_ = std::make_unique<CoursewarePPTBoards>(kOwnView, nullptr, [this](QWidget* parent) {
      // The boards own the view; view_ only borrows it for the test to drive.
      auto view = std::make_unique<FakePresentationView>(parent);
      view_ = view.get();
      return view;
    });
    boards_->SetCommandCallback([this](CallbackCommandType type, void* first, void* second) {
      // This report's first pointer leads to text, not to an int, so it must be taken out before
      // the cast below.
      if (type == H5PPTLoading) {
        loading_.push_back(static_cast<const char*>(first));
        return;
      }
      commands_.push_back(
          {type, *static_cast<int*>(first), second != nullptr ? *static_cast<int*>(second) : -1});
    });
    boards_->SetH5PlayResultCallback([this](int outcome) { outcomes_.push_back(outcome); });
    boards_->SetH5ShowStateCallback([this](int state) { show_states_.push_back(state); });
    boards_->SetH5SlideCallback([this](int page) { slides_.push_back(page); });
  }
  ~PPTBoardsTest() override {
    // Members declared after boards_ would be destroyed before it, and its callbacks write into
    // those vectors, so the boards go first by hand. No event loop runs here, hence the explicit
    // delivery of deferred deletes before the next test starts.
    boards_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  CoursewareBoardInfo Deck(int id, int pages, bool is_new) const {
    CoursewareBoardInfo info;
    info.kind = 3;
    info.coursewareId = id;
    info.isNew = is_new;
    // The length of pageUrls sets the number of boards: three entries give three boards.
    info.pageUrls.assign(pages, std::string());
    info.folder = folder_.path().toStdU16String();
    return info;
  }
  void Add(int id, int pages, bool is_new = true) {
    // AddCourseware can overwrite the descriptor it is given, so it gets a named local and not a
    // shared one.
    CoursewareBoardInfo info = Deck(id, pages, is_new);
    boards_->AddCourseware(info);
  }
  // Courseware 0 with three slides on slide 1, its presentation loaded and shown.
  void Playing() {
    // The order counts: PlayH5 shows the presentation only once a slide is shown and the load has
    // finished well. Only scripts and commands are cleared, so show_states_ still holds the 0
    // reported here and callers that compare it start from that. A failed ASSERT leaves this
    // helper alone, not the test that called it.
    Add(0, 3);
    boards_->ShowBoard(0, true, 0);
    boards_->LoadH5(kDeck);
    view_->Finish(true);
    boards_->PlayH5();
    ASSERT_TRUE(boards_->IsH5Shown());
    view_->scripts.clear();
    commands_.clear();
  }
  PPTBoard* Page(int page) const {
    return qobject_cast<PPTBoard*>(boards_->GetPageInfo(page).board);
  }
  // n is the place in the order of adding, not the courseware id: Folder(1) ends in "/1/".
  std::u16string Folder(int n) const {
    return folder_.path().toStdU16String() + u"/" + QString::number(n).toStdU16String() + u"/";
  }

  QTemporaryDir folder_;
  std::unique_ptr<CoursewarePPTBoards> boards_;
  FakePresentationView* view_ = nullptr;
  std::vector<std::string> loading_;
  std::vector<Command> commands_;
  std::vector<int> outcomes_;
  std::vector<int> show_states_;
  std::vector<int> slides_;
};

TEST_F(PPTBoardsTest, EachCoursewareGetsItsOwnFolderAndARememberedOneComesBack) {
  // 8 is not new and joins 7, while 9 is new and drops both, which leaves one held. All three stay
  // remembered, in folders 0, 1 and 2.
  Add(7, 3);
  Add(8, 2, false);
  Add(9, 1);
  EXPECT_EQ(boards_->GetCoursewares().size(), 1u) << "a new courseware drops the ones held";
  ASSERT_EQ(boards_->GetRemembered().size(), 3u);
  for (const auto& [id, n] : {std::pair<int, int>{7, 0}, {8, 1}, {9, 2}}) {
    EXPECT_EQ(boards_->GetRemembered().at(id).folder, Folder(n)) << id;
  }
  // A remembered descriptor carries no board pointers, so it can outlive the boards it once
  // described.
  for (const auto& [id, remembered] : boards_->GetRemembered()) {
    EXPECT_TRUE(remembered.boards.empty()) << id;
    EXPECT_EQ(remembered.board, nullptr) << id;
  }

  // One page and a width of 100 are asked for, but the remembered three pages and width of 400
  // win, and the caller's own descriptor is rewritten to match.
  CoursewareBoardInfo again = Deck(7, 1, false);
  again.width = 100;
  boards_->AddCourseware(again);
  EXPECT_EQ(again.folder, Folder(0)) << "the remembered descriptor replaces the one given";
  EXPECT_EQ(again.width, 400);
  const CoursewareBoardInfo& held = boards_->GetCoursewares().at(7);
  EXPECT_EQ(held.boards.size(), 3u);

  // Only the held coursewares go. The remembered ones stay, yet the folder number starts from 0
  // again for id 5.
  boards_->ResetBoards();
  EXPECT_TRUE(boards_->GetCoursewares().empty());
  EXPECT_EQ(boards_->GetRemembered().size(), 3u);
  Add(5, 1);
  EXPECT_EQ(boards_->GetCoursewares().at(5).folder, Folder(0)) << "counting starts again";
}

TEST_F(PPTBoardsTest, AnIdAlreadyHeldKeepsItsEntry) {
  Add(4, 2);
  // Not new, so the first entry is still held when the same id arrives; its two pages stand
  // against the five asked for.
  Add(4, 5, false);
  EXPECT_EQ(boards_->GetCoursewares().at(4).boards.size(), 2u);
  EXPECT_EQ(boards_->GetRemembered().at(4).pageUrls.size(), 2u);
}

TEST_F(PPTBoardsTest, PlayReportsEachStateInTurn) {
  // The five PlayH5 calls give, in turn, 0 with no courseware, 1 with a slide but no address, 2
  // while the load runs, 4 when this call shows the presentation, and 3 when it is already shown.
  boards_->PlayH5();
  Add(0, 3);
  boards_->ShowBoard(0, true, 0);
  boards_->PlayH5();
  boards_->LoadH5(kDeck);
  ASSERT_NE(view_, nullptr);
  ASSERT_EQ(view_->loads.size(), 1u);
  EXPECT_EQ(view_->loads[0], QUrl(kDeck));
  EXPECT_EQ(loading_, std::vector<std::string>{kDeck});
  boards_->PlayH5();
  view_->Finish(true);
  EXPECT_EQ(view_->scripts, std::vector<QString>{"initAndroidPlatform()"});
  boards_->PlayH5();
  boards_->PlayH5();
  EXPECT_EQ(outcomes_, (std::vector<int>{0, 1, 2, 4, 3}));
  EXPECT_TRUE(view_->Widget()->isVisibleTo(boards_.get()));
  // The last PlayH5 adds no script. Scripts count slides from 1 and boards count pages from 0, so
  // page 0 at step 0 becomes JumpToAnim(0,1,true).
  EXPECT_EQ(view_->scripts, (std::vector<QString>{
                                "initAndroidPlatform()",
                                "document.getElementsByTagName(\"audio\")[0].play()",
                                "Presentation.JumpToAnim(0,1,true)",
                            }));
  EXPECT_EQ(show_states_, std::vector<int>{0});

  boards_->StopH5();
  EXPECT_FALSE(boards_->IsH5Shown());
  EXPECT_FALSE(view_->Widget()->isVisibleTo(boards_.get()));
  EXPECT_EQ(view_->scripts.back(), "document.getElementsByTagName(\"audio\")[0].pause()");
  EXPECT_EQ(show_states_, (std::vector<int>{0, 1}));
}

TEST_F(PPTBoardsTest, AFailedLoadIsLoggedAndPlayReportsNotLoaded) {
  Add(0, 3);
  boards_->LoadH5(kDeck);
  view_->Finish(false);
  boards_->PlayH5();
  // A failed load gives the same outcome as one still running, and the start-up script is not
  // sent.
  EXPECT_EQ(outcomes_, std::vector<int>{2});
  EXPECT_TRUE(view_->scripts.empty());
}

TEST_F(PPTBoardsTest, AnotherCoursewareOrARemotePageInOwnViewHidesThePresentation) {
  struct Case {
    const char* name;
    int page;
    bool local;
    int courseware;
    bool shown_after;
  };
  const std::vector<Case> cases = {
      {"a local page of the same courseware keeps it", 1, true, 0, true},
      {"a remote page in own view hides it", 1, false, 0, false},
      {"another courseware hides it", 0, true, 9, false},
  };
  for (const Case& c : cases) {
    boards_->ResetBoards();
    // Cleared after the reset, so that whatever the reset reports about the previous case stays
    // out of this one, and before Playing, whose 0 is expected below.
    show_states_.clear();
    Playing();
    boards_->ShowBoard(c.page, c.local, c.courseware);
    EXPECT_EQ(boards_->IsH5Shown(), c.shown_after) << c.name;
    EXPECT_EQ(view_->Widget()->isVisibleTo(boards_.get()), c.shown_after) << c.name;
    EXPECT_EQ(show_states_, (c.shown_after ? std::vector<int>{0} : std::vector<int>{0, 1}))
        << c.name;
  }
}

// The lesson windows add a new deck and load its address in either order; a deck
// without a presentation loads an empty one.
TEST_F(PPTBoardsTest, ANewDeckEndsThePresentationThatPlays) {
  const char kPause[] = "document.getElementsByTagName(\"audio\")[0].pause()";
  struct Case {
    const char* name;
    bool add_first;
    const char* address;
  };
  const Case cases[] = {
      {"added, then no presentation", true, ""},
      {"no presentation, then added", false, ""},
      {"added, then another presentation", true, kDeck},
  };
  // The last case loads the very address that is playing, and that still ends the presentation.
  for (const Case& c : cases) {
    boards_->ResetBoards();
    show_states_.clear();
    Playing();
    if (c.add_first) {
      Add(1, 2);
    }
    boards_->LoadH5(c.address);
    if (!c.add_first) {
      Add(1, 2);
    }
    EXPECT_FALSE(boards_->IsH5Shown()) << c.name;
    EXPECT_FALSE(view_->Widget()->isVisibleTo(boards_.get())) << c.name;
    // Adding and loading can each end the presentation, but the pair together must pause it once.
    // Playing emptied the list, so a second pause would show up here.
    EXPECT_EQ(view_->scripts, std::vector<QString>{kPause}) << c.name;
    ASSERT_FALSE(commands_.empty()) << c.name;
    EXPECT_EQ(commands_.front().type, H5PPTShown) << c.name;
    EXPECT_EQ(commands_.front().first, 0) << c.name;
    EXPECT_EQ(show_states_, (std::vector<int>{0, 1})) << c.name;
  }
}

TEST_F(PPTBoardsTest, StepsMoveThePresentationBackByOneOrByAJump) {
  Playing();
  // From step 0, turning to 3 is a jump. From 3 to 2 is exactly one back and becomes Prev().
  boards_->TurnStep(0, 3);
  boards_->TurnStep(0, 2);
  // A step of -1 is sent as 0. The last turn goes from 0 to -1, which looks like one step back but
  // must stay a jump to 0 and not become Prev().
  boards_->TurnStep(1, -1);
  boards_->TurnStep(1, 0);
  boards_->TurnStep(1, -1);
  EXPECT_EQ(view_->scripts, (std::vector<QString>{
                                "Presentation.JumpToAnim(3,1,true)",
                                "Presentation.Prev()",
                                "Presentation.JumpToAnim(0,2,true)",
                                "Presentation.JumpToAnim(0,2,true)",
                                "Presentation.JumpToAnim(0,2,true)",
                            }));
  // Each page keeps its own step, so the turns on page 1 leave page 0 at 2.
  EXPECT_EQ(Page(0)->GetAnimationStep(), 2);
}

TEST_F(PPTBoardsTest, ASlideChangeShowsItsPageWithTheStepKeptOrReset) {
  struct Case {
    const char* name;
    std::function<void(CoursewarePPTBoards&)> before;
    int step;
  };
  const std::vector<Case> cases = {
      {"after Next the slide starts at 0", [](CoursewarePPTBoards& b) { b.H5Next(); }, 0},
      {"after Prev it keeps its step", [](CoursewarePPTBoards& b) { b.H5Prev(); }, 5},
      {"after a step turn it keeps it", [](CoursewarePPTBoards& b) { b.TurnStep(0, 1); }, 5},
  };
  for (const Case& c : cases) {
    boards_->ResetBoards();
    Playing();
    // 5 is a marker: it survives if the step is kept and turns into 0 if the slide change resets
    // it.
    Page(2)->SetAnimationStep(5);
    slides_.clear();
    c.before(*boards_);
    // Drops what the move itself reported, so that the two commands checked below come from the
    // slide change alone.
    commands_.clear();
    // The presentation's slide 3 is page index 2. The step report must come before the page
    // report, and it carries the page first and the step second.
    boards_->onSlideChange(3);
    EXPECT_EQ(boards_->GetShownIndex(), 2) << c.name;
    EXPECT_EQ(boards_->GetLocalIndex(), 2) << c.name;
    EXPECT_EQ(Page(2)->GetAnimationStep(), c.step) << c.name;
    EXPECT_EQ(slides_, std::vector<int>{2}) << c.name;
    ASSERT_EQ(commands_.size(), 2u) << c.name;
    EXPECT_EQ(commands_[0].type, H5PPTStepChanged) << c.name;
    EXPECT_EQ(commands_[0].first, 2) << c.name;
    EXPECT_EQ(commands_[0].second, c.step) << c.name;
    EXPECT_EQ(commands_[1].type, PPTPageChanged) << c.name;
    EXPECT_EQ(commands_[1].first, 2) << c.name;
  }
}

TEST_F(PPTBoardsTest, StepReportsUpdateTheLocalPage) {
  Playing();
  // The argument is the step reached, not a distance: 4 and then 3 leaves the page at 3.
  boards_->onMovToNxtAnim(4);
  boards_->onMovToPrvAnim(3);
  EXPECT_EQ(Page(0)->GetAnimationStep(), 3);
  ASSERT_EQ(commands_.size(), 2u);
  EXPECT_EQ(commands_[1].type, H5PPTStepChanged);
  EXPECT_EQ(commands_[1].second, 3);
}

TEST_F(PPTBoardsTest, WildNumbersFromThePresentationAreRefused) {
  Playing();
  // A step other than 0 shows that a refused number neither sets nor resets it.
  Page(0)->SetAnimationStep(2);
  // With three pages, slides 1 to 3 are valid, so 0 and 4 sit just outside. INT_MIN matters
  // because taking 1 from it to get an index would overflow.
  for (int slide : {0, -1, 4, 1000000000, INT_MIN, INT_MAX}) {
    boards_->onSlideChange(slide);
  }
  // Steps run from 0 to 1000, and both ends are tried from outside.
  for (int step : {-1, 1001, 1000000000, INT_MIN}) {
    boards_->onMovToNxtAnim(step);
    boards_->onMovToPrvAnim(step);
  }
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(slides_.empty());
  EXPECT_EQ(boards_->GetShownIndex(), 0);
  EXPECT_EQ(Page(0)->GetAnimationStep(), 2);
  boards_->onMovToNxtAnim(1000);
  EXPECT_EQ(Page(0)->GetAnimationStep(), 1000) << "the bound itself is a step";
}

TEST_F(PPTBoardsTest, AddressesOffTheCoursewareHostCountAsFailedLoads) {
  Add(0, 3);
  // One good load creates the view and leaves a single entry in loads, which must not grow below.
  boards_->LoadH5(kDeck);
  // The first four differ from the host in scheme, in port, in name, and in a name that merely
  // begins with the right one, so comparing prefixes would not do.
  for (const char* address : {
           "http://courseware.example.com:8443/h5/deck/index.html",
           "https://courseware.example.com/h5/deck/index.html",
           "https://other.example.com:8443/h5/deck/index.html",
           "https://courseware.example.com.other.example:8443/index.html",
           "file:///etc/passwd",
           "javascript:alert(1)",
       }) {
    boards_->LoadH5(address);
    // A refused address is still remembered as the current one, though the view never gets it.
    EXPECT_EQ(boards_->GetLoadedH5Url(), address);
    EXPECT_EQ(view_->loads.size(), 1u) << address;
    // This ends the earlier good load. It must not mark the refused address as loaded, so PlayH5
    // still answers 2.
    view_->Finish(true);
    boards_->PlayH5();
    EXPECT_EQ(outcomes_.back(), 2) << "an earlier load ending says nothing of " << address;
  }
  EXPECT_FALSE(boards_->IsH5Loaded());
}

TEST_F(PPTBoardsTest, PageLookupsAnswerForTheCurrentCoursewareOnly) {
  EXPECT_EQ(boards_->GetShownBoardInfo().coursewareId, -1);
  Add(3, 2);
  boards_->ShowBoard(1, true, 3);
  const CoursewareBoardInfo shown = boards_->GetShownBoardInfo();
  EXPECT_EQ(shown.coursewareId, 3);
  EXPECT_EQ(shown.index, 1);
  EXPECT_NE(shown.board, nullptr);
  // Two pages have indexes 0 and 1, so 2 lies past the end and gives a null board.
  EXPECT_EQ(boards_->GetPageInfo(2).board, nullptr);
  EXPECT_EQ(boards_->GetBoardCount(), 0);
  EXPECT_EQ(boards_->GetBoardInfo(0).board, nullptr);
  boards_->ShowBoard(0, false, 3);
  EXPECT_EQ(boards_->GetShownIndex(), 1) << "own view: a remote change only records itself";
  EXPECT_EQ(boards_->GetRemoteIndex(), 0);
}

TEST(PresentationScriptObjectTest, OffersTheSevenCallsAndNoMore) {
  CoursewarePPTBoards boards(kOwnView, nullptr, [](QWidget* parent) {
    return std::make_unique<FakePresentationView>(parent);
  });
  AppConfig::SetHost("API_PPT_HOST", kHost);
  boards.LoadH5(kDeck);
  auto* view = static_cast<FakePresentationView*>(boards.View());
  ASSERT_NE(view->script_object, nullptr);
  const QMetaObject* meta = view->script_object->metaObject();
  std::vector<std::string> own;
  // Starting at methodOffset leaves out what QObject itself brings. Signals, slots and invokable
  // methods all count, so adding any to the object fails this test until the list is changed.
  for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
    own.push_back(meta->method(i).methodSignature().toStdString());
  }
  EXPECT_EQ(own,
            (std::vector<std::string>{"onLoadingStart()", "onLoadingEnd()", "onSlideChange(int)",
                                      "onMovToNxtAnim(int)", "onMovToPrvAnim(int)",
                                      "onPlayingStart()", "onPlayingEnd()"}));
  // Equal numbers mean the object adds no property to those it inherits.
  EXPECT_EQ(meta->propertyCount(), meta->propertyOffset());
}

}  // namespace
