/*
 * Drives the teacher homepage form against a demo service and checks what its widgets end up
 * showing. The fixture sets up the NIM HTTP layer and the demo session, and its helpers open the
 * page for a chosen user id and collect the rows of the show list. Loading is asynchronous, so the
 * tests poll with WaitUntil before they read a widget. The last test goes on from a row's button
 * to the stand-alone player, which it finds through the window registry.
 */
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <gtest/gtest.h>

#include "e2e_environment.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "homepage/ui/tea_detail_form.h"
#include "homepage/ui/teach_show_item.h"
#include "lesson/board/lesson_board_start_up.h"
#include "platform/nim/nim_http.h"
#include "service/current_user_info.h"
#include "shell/startup/meta_type_list.h"
#include "tests/support/fresh_data_home.h"
#include "ui_kit/video_list_form_ex.h"
#include "ui_kit/video_player_form_ex.h"
#include "ui_kit/video_view.h"
#include "ui_kit/window_registry.h"
#include "ui_kit/windowed_row_list.h"

namespace {

// Passed to the waits on the player, which has to open a file and start playing before they can
// succeed.
constexpr std::chrono::milliseconds kPlayDeadline = std::chrono::seconds(30);

class TeacherHomepageE2eTest : public ::testing::Test {
protected:
  // The CA file is set after the HTTP layer is initialised and before the first request. A fatal
  // failure of the assertion here keeps the test body from running.
  void SetUp() override {
    RegisterMetaTypes();
    nim_http_init();
    nim_http_set_ca_file(Service().caFile().c_str());
    ASSERT_TRUE(UseDemoSessionOnResetData());
  }

  // The page of the signed-in teacher user_id, shown and reloaded.
  static void OpenPage(TeaDetailForm& form, const std::string& user_id) {
    // The user id goes in before Reload, since OpenPage hands the form no id of its own.
    CurrentUserInfo::GetInstance().SetUserId(user_id);
    form.resize(900, 700);
    form.show();
    form.Reload();
  }

  // The result follows the row order of the list, so index 0 is the first show on the page.
  static std::vector<TeachShowItem*> Shows(TeaDetailForm& form) {
    std::vector<TeachShowItem*> shows;
    for (int i = 0; i < form.ShowList()->count(); ++i) {
      shows.push_back(
          qobject_cast<TeachShowItem*>(form.ShowList()->itemWidget(form.ShowList()->item(i))));
    }
    return shows;
  }
};

TEST_F(TeacherHomepageE2eTest, TheDemoTeachersPageShowsHerProfileShowsAndAppraisals) {
  TeaDetailForm form;
  OpenPage(form, "10001");
  ASSERT_TRUE(WaitUntil([&] { return form.ShowList()->count() == 3; }));
  EXPECT_EQ(form.ValueLabel("lb_province")->text(), QString::fromUtf8("北京"));
  EXPECT_EQ(form.ValueLabel("lb_subject")->text(), QString::fromUtf8("初中/数学"));
  EXPECT_EQ(form.CaseList()->count(), 3);
  EXPECT_TRUE(form.NoCaseNotice()->isHidden());
  // The rows exist before their pictures do. A label without a picture returns a null pixmap, and
  // one such label keeps the wait going.
  ASSERT_TRUE(WaitUntil([&] {
    for (TeachShowItem* show : Shows(form)) {
      if (show->PictureLabel()->pixmap(Qt::ReturnByValue).isNull()) {
        return false;
      }
    }
    return true;
  })) << "the video's frame and both result pictures show";

  form.TabButton(TeaDetailForm::kTabEvaluation)->setChecked(true);
  ASSERT_TRUE(WaitUntil([&] { return form.AppraiseList()->EntryCount() == 10; }));
  // The first page gave 10 entries. Scrolling to the bottom brings 10 more, then the last 3, so
  // the counts run 10, 20, 23. Each scroll waits until no request is running, so that it does not
  // fall into an earlier load.
  for (size_t rows : {20u, 23u}) {
    ASSERT_TRUE(WaitUntil([&] { return !form.IsRequestRunning(); }));
    QScrollBar* bar = form.AppraiseList()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(WaitUntil([&] { return form.AppraiseList()->EntryCount() == rows; })) << rows;
  }
  // Past the end: an empty page changes nothing.
  ASSERT_TRUE(WaitUntil([&] { return !form.IsRequestRunning(); }));
  QScrollBar* bar = form.AppraiseList()->verticalScrollBar();
  bar->setValue(bar->maximum());
  ASSERT_TRUE(WaitUntil([&] { return !form.IsRequestRunning(); }));
  EXPECT_EQ(form.AppraiseList()->EntryCount(), 23u);
  EXPECT_EQ(form.AppraisePage(), 4);
}

TEST_F(TeacherHomepageE2eTest, ATeacherWithoutShowsCasesOrAppraisalsShowsTheNotices) {
  TeaDetailForm form;
  // This account has no data, so the notices are what shows that loading has finished. Zero
  // entries alone would also hold before any answer came.
  OpenPage(form, "10002");
  ASSERT_TRUE(WaitUntil([&] { return !form.NoCaseNotice()->isHidden(); }));
  EXPECT_TRUE(form.ShowFrame()->isHidden());
  ASSERT_TRUE(WaitUntil([&] { return !form.NoAppraiseNotice()->isHidden(); }));
  EXPECT_EQ(form.AppraiseList()->EntryCount(), 0u);
}

// The show's click fetches the video through the program's transfer and hands
// the local file to the stand-alone player, whose real view opens and plays it.
TEST_F(TeacherHomepageE2eTest, AVideoShowPlaysInThePlayer) {
  StartLessonBoards();
  TeaDetailForm form;
  OpenPage(form, "10001");
  ASSERT_TRUE(WaitUntil([&] { return form.ShowList()->count() == 3; }));
  TeachShowItem* video = Shows(form)[0];
  ASSERT_EQ(video->Kind(), TeachShowItem::kVideo);
  EXPECT_NE(video->Url().find("/media/lesson_clip.mp4"), std::string::npos) << video->Url();
  video->Button()->click();
  const std::u16string name = VideoPlayerFormEx::kWindowName;
  VideoPlayerFormEx* player = nullptr;
  // The window appears some time after the click, so each poll looks it up again and leaves the
  // pointer in player for the checks below.
  ASSERT_TRUE(WaitUntil(
      [&] {
        player =
            qobject_cast<VideoPlayerFormEx*>(WindowRegistry::GetInstance().GetWindow(name, name));
        return player != nullptr;
      },
      kPlayDeadline));
  const VideoPlayItem item = player->Playlist()->CurrentItem();
  EXPECT_EQ(item.name, std::u16string(u"教学视频"));
  // Searching backwards from position 0 can match at the start alone, so this checks that the path
  // begins with the files folder: the player got a local file, not the service's address.
  EXPECT_EQ(item.url.rfind(UTF16ToUTF8(GetFilesDir()), 0), 0u) << item.url;
  EXPECT_TRUE(WaitUntil([&] { return player->View()->IsOpened(); }, kPlayDeadline));
  EXPECT_TRUE(WaitUntil([&] { return player->View()->GetPosition() > 0; }, kPlayDeadline))
      << "no playback";
  player->close();
  SetVideoViewFactory(nullptr);
  // Objects given to deleteLater are deleted from the event loop, which does not run once the test
  // returns. Sending the posted deletions here carries them out while the test is still active.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
