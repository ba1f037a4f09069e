// The video tile.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "courseware/ui/video_file_item.h"
#include "tile_ports_fixture.h"

namespace {

class VideoFileItemTest : public TilePortsTest {};

// The tile goes through one upload: the uploading flag brings up the state label, StartProgress
// cuts the name to its first six characters, and OnUploadFinished hides label and bar and puts the
// whole name back.
TEST_F(VideoFileItemTest, UploadShowsStateAndShortNameUntilRegistered) {
  VideoFileItem tile(115, 115, nullptr);
  CourseVideoItemInfo video;
  video.id = 44;
  video.video_name = u"分数的加减法讲解";
  video.video_url = "https://h.test/v/44.mp4";
  video.uploading = true;
  tile.SetVideoInfo(video);
  tile.ShowInfo();
  ASSERT_EQ(thumbnails.size(), 1u);
  EXPECT_EQ(thumbnails[0].info.url, "") << "no cover still asks";
  EXPECT_EQ(thumbnails[0].info.kind, BaseFileItem::kVideo);
  EXPECT_EQ(tile.StateLabel()->objectName(), QStringLiteral("lb_courseware_uploading"));
  tile.StartProgress();
  EXPECT_EQ(tile.NameLabel()->text(), QStringLiteral("分数的加减法"));
  tile.OnUploadFinished();
  EXPECT_TRUE(tile.StateLabel()->isHidden());
  EXPECT_TRUE(tile.ProgressBar()->isHidden());
  // The label may hold line breaks to wrap the long name, so they are taken out before comparing.
  EXPECT_EQ(tile.NameLabel()->text().remove(QChar('\n')), QStringLiteral("分数的加减法讲解"));
  EXPECT_FALSE(tile.IsDownloaded());
  EXPECT_TRUE(tile.CanDownload());
  const BaseCoursewareInfo info = tile.GetCoursewareInfo();
  EXPECT_EQ(info.id, 44);
  // The info's name is the id written as text; the readable name goes into title.
  EXPECT_EQ(info.name, "44");
  EXPECT_EQ(info.title, u"分数的加减法讲解");
  EXPECT_EQ(info.url, "https://h.test/v/44.mp4");
  EXPECT_TRUE(info.pages.empty());
}

}  // namespace
