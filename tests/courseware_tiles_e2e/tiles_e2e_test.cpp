/*
 * Runs the deck and video tiles against the end-to-end service over real HTTP, replacing just the
 * folder question and the record store. The HTTP client is started once for the suite; before each
 * test the service is reset and its courseware state read as JSON, from which the tests build
 * their tiles. Pictures and files arrive asynchronously, so the tests wait for a visible result
 * instead of answering callbacks themselves.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProgressBar>
#include <QLabel>
#include <QTemporaryDir>
#include <json/value.h>

#include <string>

#include "courseware/doc_db_record.h"
#include "courseware/ui/file_item_ports.h"
#include "courseware/ui/ppt_file_item.h"
#include "courseware/ui/video_file_item.h"
#include "e2e_environment.h"
#include "foundation/string_util.h"
#include "platform/nim/nim_http.h"
#include "tests/support/fresh_data_home.h"

namespace {

// Demo decks and videos as the library lists them, with the absolute file
// addresses the service sends.
class TilesE2eTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The client has to be up, with the service's CA file set, before any test sends a request.
    nim_http_init();
    nim_http_set_ca_file(Service().caFile().c_str());
  }
  static void TearDownTestSuite() { nim_http_uninit(); }
  void SetUp() override {
    long status = 0;
    Control().Post("/_control/reset", "{}", &status);
    // A failed assertion here skips the test body, so no test runs on state left by an earlier
    // one.
    ASSERT_EQ(status, 200);
    state = Control().GetJson("/_control/courseware/state");
    ASSERT_TRUE(dir.isValid());
    store = std::make_unique<DocDbRecord>(QString(dir.path() + "/_db_doc_.dat").toStdU16String());
    // Starting from the real ports keeps the fetches on the network; the folder question gets a
    // fixed answer so that no dialog waits for a user.
    FileItemPorts ports = FileItemPorts::Real();
    ports.chooseFolder = [this](const std::u16string&, const std::u16string&) {
      return dir.path().toStdU16String();
    };
    ports.store = [this] { return store.get(); };
    SetFileItemPorts(ports);
  }
  // The ports capture this fixture and hand out a raw pointer to its store, so they are replaced
  // before the fixture is destroyed.
  void TearDown() override { SetFileItemPorts(FileItemPorts::Real()); }

  H5DocItemInfo FirstDeck() const {
    const Json::Value& row = state["decks"][0];
    H5DocItemInfo deck;
    deck.id = row["id"].asInt();
    deck.file_name = UTF8ToUTF16(row["file_name"].asString());
    deck.file_path = row["file_path"].asString();
    deck.url_prefix = row["images_converted"]["path"].asString();
    deck.page_name = row["images_converted"]["name"].asString();
    deck.page_num = row["images_converted"]["page"].asInt();
    deck.state = 2;
    return deck;
  }

  Json::Value state;
  QTemporaryDir dir;
  std::unique_ptr<DocDbRecord> store;
};

TEST_F(TilesE2eTest, ConvertedDeckShowsItsFirstPageAndDownloads) {
  PPTFileItem tile(115, 115, nullptr);
  // Searching from position 0 only makes this a "starts with" test; the added slash keeps a longer
  // host or port with the same beginning from matching.
  ASSERT_EQ(FirstDeck().url_prefix.rfind(Service().origin() + "/", 0), 0u) << FirstDeck().url_prefix;
  tile.SetPPTInfo(FirstDeck());
  tile.ShowInfo();
  ASSERT_TRUE(WaitUntil([&] { return !tile.PictureLabel()->pixmap(Qt::ReturnByValue).isNull(); }))
      << "the first page arrives as the thumbnail";
  EXPECT_EQ(tile.PictureLabel()->pixmap(Qt::ReturnByValue).size(), QSize(60, 60));

  tile.Download();
  // The folder question and the start wait for the helper thread.
  ASSERT_TRUE(WaitUntil([&] { return tile.IsDownloaded(); }));
  EXPECT_TRUE(tile.ProgressBar()->isHidden());
  QFile saved(QString::fromStdU16String(tile.GetPPTInfo().local_path));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  // The first four bytes tell a real PDF from an error page saved under the deck's name.
  EXPECT_TRUE(saved.read(4) == "%PDF");
  EXPECT_TRUE(tile.StateLabel()->isHidden());
}

TEST_F(TilesE2eTest, VideoShowsItsCover) {
  // Only id, name and cover are filled in, since the test downloads no video.
  const Json::Value& row = state["videos"][0];
  VideoFileItem tile(115, 115, nullptr);
  CourseVideoItemInfo video;
  video.id = row["id"].asInt();
  video.video_name = UTF8ToUTF16(row["video_name"].asString());
  video.video_pic = row["video_pic"].asString();
  tile.SetVideoInfo(video);
  tile.ShowInfo();
  EXPECT_TRUE(WaitUntil([&] { return !tile.PictureLabel()->pixmap(Qt::ReturnByValue).isNull(); }));
}

}  // namespace
