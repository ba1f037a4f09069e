/*
 * Drives the widgets that show a teacher's appraisals, success cases, pictures and videos, and
 * checks their texts, heights and downloads. A video item first asks the service for a frame
 * address, then fetches that picture, reads it on the helper thread and puts it on its label; a
 * picture item starts at the fetch. Clicking a video item downloads the film and then opens the
 * player window. RequestRecorder, PictureRecorder and a replaceable fetcher hold these steps open,
 * so a test can answer them late, with failures or after the item is gone.
 */
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "tests/support/shown_windows.h"
#include "foundation/task_thread_ids.h"
#include "homepage/homepage_manager.h"
#include "homepage/show_video_fetch.h"
#include "homepage/ui/stu_evaluation_item.h"
#include "homepage/ui/success_case_item.h"
#include "homepage/ui/teach_show_item.h"
#include "service/api_caller.h"
#include "tests/my_student/student_fixture.h"
#include "tests/support/request_recorder.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/custom_star_form_ex.h"
#include "ui_kit/video_list_form_ex.h"
#include "ui_kit/video_player_form_ex.h"
#include "ui_kit/window_registry.h"

namespace {

// Sets the inner code to 0 as well, because a frame address is accepted only when the result code
// and the inner code are both zero.
ApiResult FrameReply(const std::string& url) {
  Json::Value data(Json::objectValue);
  data["code"] = 0;
  data["url"] = url;
  return RequestRecorder::Success(data);
}

// The tags in the name must appear as typed, hence the plain text format. The 4.5 score fills 90
// percent of the stars, 4.5 / 5 * 100. The time is 2023-11-14 22:13 in UTC, so the expected label
// is the same moment at UTC+8.
TEST(StuEvaluationItem, ShowsTheAppraisalAsPlainTextWithoutLineFeeds) {
  AppraiseItemInfo info;
  info.parentName = u"<b>林妈妈</b>";
  info.message = u"讲得\n\n很清楚\n孩子进步大";
  info.score = 4.5;
  info.gmtAppraise = 1700000000;
  StuEvaluationItem item;
  item.SetInfo(info);
  EXPECT_EQ(item.AppraiseLabel()->text(), QString::fromUtf8("讲得很清楚孩子进步大"));
  EXPECT_EQ(item.NameLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(item.AppraiseLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(item.DateLabel()->text(), "2023-11-15 06:13");
  EXPECT_EQ(item.ScoreLabel()->text(), "4.5");
  EXPECT_EQ(item.Stars()->GetValue(), 90);
  EXPECT_EQ(item.width(), StuEvaluationItem::kRowWidth);
  EXPECT_EQ(item.height(), item.AppraiseLabel()->height() + StuEvaluationItem::kExtraHeight);
}

TEST(StuEvaluationItem, RowGrowsWithTheWrappedText) {
  AppraiseItemInfo one_line;
  one_line.message = u"好";
  AppraiseItemInfo long_text;
  long_text.message = std::u16string(200, u'好');
  StuEvaluationItem short_row;
  short_row.SetInfo(one_line);
  StuEvaluationItem long_row;
  long_row.SetInfo(long_text);
  const int line = QFontMetrics(long_row.AppraiseLabel()->font()).lineSpacing();
  // A lower bound in line heights rather than an exact figure, so the check does not depend on
  // where the font in use breaks the 200 characters.
  EXPECT_GE(long_row.height(), short_row.height() + 3 * line);
}

// A line takes 20 and even an empty text gets one. A line feed at the very end adds nothing, while
// "\r\n" adds one line more than "\n" would: the third case is 80, four lines.
TEST(SuccessCaseItem, HeightCountsLinesAndWraps) {
  SuccessCaseItem probe;
  const QFont font = probe.DescLabel()->font();
  const int glyph = QFontMetrics(font).horizontalAdvance(QChar(u'案'));
  // Rounds up to the first count of glyphs that reaches the wrap width. With a width of 100 and
  // glyphs of 14 it is (100 + 13) / 14 = 8. That many characters still make one line, and one more
  // starts the second.
  const int per_line = (SuccessCaseItem::kWrapWidth + glyph - 1) / glyph;
  const struct {
    const char* name;
    QString text;
    int height;
  } cases[] = {
      {"empty", "", 20},
      {"one line", QString::fromUtf8("提分三十分"), 20},
      {"line feeds", QString::fromUtf8("一\n二\r\n三"), 80},
      {"final line feed is not counted", QString::fromUtf8("一\n"), 20},
      {"wrap", QString(per_line + 1, QChar(u'案')), 40},
      {"wrap exactly at the last character", QString(per_line, QChar(u'案')), 20},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SuccessCaseTextHeight(font, c.text), c.height) << c.name;
  }
  SuccessCaseInfo info;
  info.title = u"中考数学提分";
  info.date = u"2023年6月";
  info.detail = u"第一行\n第二行";
  SuccessCaseItem item;
  item.SetInfo(info);
  EXPECT_EQ(item.DescLabel()->height(), 40);
  EXPECT_EQ(item.height(), 40 + SuccessCaseItem::kExtraHeight);
  EXPECT_EQ(item.DescLabel()->textFormat(), Qt::PlainText);
}

// SetInfo sends the first request and an empty reply sends the next, so after reply i there have
// been i + 1 requests. The fifth empty reply raises the count to 5 and sends nothing, leaving five
// requests in total; without this limit a video that has no frame would be asked for endlessly.
TEST(TeachShowItem, FrameRequestsStopAfterFiveEmptyRepliesInARow) {
  RequestRecorder recorder;
  PictureRecorder pictures;
  TeachShowItem item;
  const std::string video = "https://cdn.test/show/intro.mp4";
  item.SetInfo(TeachShowItem::kVideo, video);
  ASSERT_EQ(recorder.Count(), 1u);
  EXPECT_EQ(item.Button()->objectName(), "btn_homepage_show_video");
  // A reply about another video is not this item's, even while it waits.
  item.SlotGetVideoPicEnd("https://cdn.test/show/other.mp4", "");
  EXPECT_EQ(item.FrameRetries(), 0);
  for (int i = 1; i <= 4; ++i) {
    item.SlotGetVideoPicEnd(video, "");
    EXPECT_EQ(recorder.Count(), static_cast<size_t>(i + 1));
  }
  item.SlotGetVideoPicEnd(video, "");
  EXPECT_EQ(item.FrameRetries(), 5);
  EXPECT_EQ(recorder.Count(), 5u);
  EXPECT_EQ(pictures.Count(), 0u);
}

TEST(TeachShowItem, GoodFrameResetsTheCountAndFetchesThePicture) {
  RequestRecorder recorder;
  PictureRecorder pictures;
  TeachShowItem item;
  const std::string video = "https://cdn.test/show/intro.mp4";
  item.SetInfo(TeachShowItem::kVideo, video);
  // Two empty replies bring the count to 2, so the zero after the good frame is a real reset and
  // not the starting value.
  item.SlotGetVideoPicEnd(video, "");
  item.SlotGetVideoPicEnd(video, "");
  EXPECT_EQ(item.FrameRetries(), 2);
  // Through the manager, as the service answers.
  recorder.AnswerLast(FrameReply("https://cdn.test/frames/../../intro.jpg?x=1"));
  EXPECT_TRUE(WaitUntil([&] { return pictures.Count() == 1; }));
  EXPECT_EQ(item.FrameRetries(), 0);
  const std::string name = pictures.At(0).name;
  // The local name is the hash of the whole address, query included, plus the extension from its
  // path. The "../" parts of the address thus never get into a file name.
  EXPECT_EQ(name, Md5Hex("https://cdn.test/frames/../../intro.jpg?x=1") + ".jpg");
  const std::string path = StudentTestPicture("frame.png", Qt::red);
  // The picture is read on the helper thread.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    pictures.Answer(0, path);
    EXPECT_TRUE(WaitUntil([&] { return !item.LocalPath().empty(); }));
    EXPECT_TRUE(item.PictureLabel()->pixmap(Qt::ReturnByValue).isNull());
  }));
  ASSERT_TRUE(WaitUntil([&] { return !item.PictureLabel()->pixmap(Qt::ReturnByValue).isNull(); }));
  EXPECT_EQ(item.PictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(160, 103));
}

// A picture item needs no frame address, so it sends no service request and goes straight to the
// picture fetch.
TEST(TeachShowItem, PictureIsFetchedAtOnceAndABrokenFileLeavesTheLabelEmpty) {
  RequestRecorder recorder;
  PictureRecorder pictures;
  TeachShowItem item;
  item.SetInfo(TeachShowItem::kPicture, "https://cdn.test/result/a.png");
  EXPECT_EQ(recorder.Count(), 0u);
  ASSERT_EQ(pictures.Count(), 1u);
  EXPECT_TRUE(item.Url().empty());
  pictures.Answer(0, WriteTestFile("broken.png", "not a picture").toStdString());
  EXPECT_TRUE(WaitUntil([&] { return !item.LocalPath().empty(); }));
  // Waits until the helper thread has tried the file, and the next line delivers its outcome.
  // Without both, the label would be empty merely because nothing had been read yet.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  EXPECT_TRUE(item.PictureLabel()->pixmap(Qt::ReturnByValue).isNull());
}

// The picture fetch outlives the item, so its completion has to notice that the item is gone. The
// windows are noted after the deletion, so a difference can come only from the answer.
TEST(TeachShowItem, CompletedDownloadOfADeletedItemIsDropped) {
  PictureRecorder pictures;
  auto* item = new TeachShowItem();
  item->SetInfo(TeachShowItem::kPicture, "https://cdn.test/result/a.png");
  delete item;
  const std::set<QWidget*> shown = ShownWindows();
  pictures.Answer(0, "/nowhere.png");
  QCoreApplication::processEvents();
  EXPECT_EQ(pictures.Count(), 1u);
  EXPECT_EQ(ShownWindows(), shown);
}

TEST(TeachShowItem, AVideoAddressThatIsNoWebAddressIsNeverPlayed) {
  RequestRecorder recorder;
  TeachShowItem item;
  item.SetInfo(TeachShowItem::kVideo, "file:///etc/passwd");
  item.Button()->click();
  ASSERT_TRUE(WaitUntil([&item] { return !item.IsFetchingVideo(); }));
  const std::u16string window = VideoPlayerFormEx::kWindowName;
  auto* player =
      qobject_cast<VideoPlayerFormEx*>(WindowRegistry::GetInstance().GetWindow(window, window));
  ASSERT_NE(player, nullptr);
  // The player does open, but with an empty address: the file URL is not handed on.
  EXPECT_EQ(player->Playlist()->CurrentItem().url, "");
  player->close();
  // Deletions posted by closing run now, so the next test does not find this player still
  // registered.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TakeMsgBoxTexts();
}

TEST(TeachShowItem, VideoIsFetchedOnceUnderItsHashThenPlayedFromTheFile) {
  RequestRecorder recorder;
  std::vector<std::pair<std::string, ShowVideoDone>> fetches;
  // The fetcher holds the vector: it goes first however the test ends.
  struct FetcherReset {
    // Runs before the vector is destroyed, because locals are destroyed in reverse order of
    // declaration.
    ~FetcherReset() { SetShowVideoFetcher({}); }
  } reset;
  SetShowVideoFetcher(
      [&](const std::string& url, const std::string&, const std::string& name, ShowVideoDone done) {
        EXPECT_EQ(url, "https://cdn.test/show/../intro.mp4");
        fetches.emplace_back(name, std::move(done));
      });
  TeachShowItem item;
  item.SetInfo(TeachShowItem::kVideo, "https://cdn.test/show/../intro.mp4");
  item.Button()->click();
  item.Button()->click();  // still fetching: nothing more
  ASSERT_EQ(fetches.size(), 1u);
  // The name is built from the address hash, so the "../" in the address cannot steer where the
  // file goes.
  EXPECT_EQ(fetches[0].first, Md5Hex("https://cdn.test/show/../intro.mp4") + ".mp4");
  const std::u16string window = VideoPlayerFormEx::kWindowName;
  // Looks the player up afresh on every use, since each round below closes it and has its deletion
  // carried out.
  const auto player = [&window] {
    return qobject_cast<VideoPlayerFormEx*>(
        WindowRegistry::GetInstance().GetWindow(window, window));
  };
  // An empty path reports a failed download, and the player then gets the web address instead of a
  // file.
  const struct {
    const char* name;
    std::string fetched;
    std::string played;
  } cases[] = {
      {"fetched", "/data/files/video.mp4", "/data/files/video.mp4"},
      {"failed: the address", "", "https://cdn.test/show/../intro.mp4"},
  };
  for (const auto& c : cases) {
    // The first round uses the fetch started by the clicks above; the second finds the vector
    // empty and has to click again.
    if (fetches.empty()) {
      item.Button()->click();
    }
    ASSERT_EQ(fetches.size(), 1u) << c.name;
    fetches.back().second(c.fetched);
    // Cleared only after the callback has returned, as the vector owns the function that was
    // running.
    fetches.clear();
    ASSERT_TRUE(WaitUntil([&item] { return !item.IsFetchingVideo(); })) << c.name;
    ASSERT_NE(player(), nullptr) << c.name;
    EXPECT_EQ(player()->Playlist()->CurrentItem().url, c.played) << c.name;
    player()->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
