/*
 * Pins down the requests that the courseware API functions send and what their callbacks receive.
 * A recorder takes the place of the service: tests call a function, read the recorded request back
 * and, where the reply matters, answer it by hand. The fixture sets the PPT host before each test,
 * since the expected deck addresses are built on it. Replies are handled inside the answering
 * call, so no test here waits.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "courseware/api/courseware_api.h"
#include "courseware/api/error_book_api.h"
#include "foundation/app_config.h"
#include "tests/support/request_recorder.h"

namespace {

using Method = ApiRequest::Method;

// Only the deck and external file cases expect addresses that start with this host; folders, error
// books and videos expect bare paths.
constexpr char kPPTHost[] = "https://ppt.test";

// One call and the request it must produce. The two flags vary independently: a new folder is
// encoded without the form header, while deleting a folder sends the header without encoding.
struct RequestCase {
  const char* name;
  std::function<void()> send;
  Method method;
  std::string path;
  ApiParams params;
  bool encoded;
  bool form_header;
};

class CoursewareApiRequests : public ::testing::Test {
protected:
  void SetUp() override { AppConfig::SetHost("API_PPT_HOST", kPPTHost); }
  RequestRecorder recorder;
};

// Optional parameters are left out, not sent as zero: a folder list with limit 0 carries neither
// offset nor limit, and a video list from id 0 has no min_id, while id 41 sends min_id 41. A deck
// list's folder id of 5000000000 must arrive whole, but a folder list's parent id of 4294967297,
// which is 2^32 + 1, is expected as pid 1.
TEST_F(CoursewareApiRequests, EachFunctionSendsItsMethodAddressParametersAndEncoding) {
  const std::string ppt = std::string(kPPTHost) + "/api/ppt_coursewares";
  const std::string external = std::string(kPPTHost) + "/courseware/external/files/";
  // Built inside the test because the paths need the two address strings above.
  const RequestCase cases[] = {
      {"ppt list",
       [] { ApiGetPPTList(5000000000LL, 24, 24, {}); },
       Method::kGet,
       ppt,
       {{"folder_id", "5000000000"}, {"offset", "24"}, {"limit", "24"}},
       false,
       false},
      {"move ppts",
       [] {
         // Deck ids are joined with underscores, unlike the commas used for error books and
         // videos. An empty list still sends a request, whose path then ends in the slash.
         ApiMovePPTs(7, {1, 2, 3}, {});
       },
       Method::kPut,
       ppt + "/1_2_3",
       {{"folder_id", "7"}},
       false,
       false},
      {"move no ppts",
       [] { ApiMovePPTs(7, {}, {}); },
       Method::kPut,
       ppt + "/",
       {{"folder_id", "7"}},
       false,
       false},
      {"rename ppt",
       [] { ApiRenamePPT(4294967301LL, "新 名&", {}); },
       Method::kPut,
       ppt + "/4294967301",
       {{"name", "新 名&"}},
       true,
       true},
      {"delete ppt",
       [] { ApiDeletePPT(-9, {}); },
       Method::kDelete,
       external + "-9",
       {},
       false,
       false},
      {"ppt records",
       [] { ApiGetPPTRecords("1,22,333", {}); },
       Method::kGet,
       external + "1,22,333",
       {},
       false,
       false},
      {"folders",
       [] { ApiGetFolderList(3, 0, 14, 21, {}); },
       Method::kGet,
       "/folders",
       {{"group", "3"}, {"pid", "0"}, {"offset", "14"}, {"limit", "21"}},
       false,
       false},
      {"folders without limit",
       [] { ApiGetFolderList(1, 4294967297LL, 14, 0, {}); },
       Method::kGet,
       "/folders",
       {{"group", "1"}, {"pid", "1"}},
       false,
       false},
      {"new folder",
       [] { ApiNewFolder(2, 0, "课件 a", {}); },
       Method::kPost,
       "/folders",
       {{"group", "2"}, {"pid", "0"}, {"name", "课件 a"}},
       true,
       false},
      {"rename folder",
       [] { ApiRenameFolder(12, "b", {}); },
       Method::kPut,
       "/folders/12",
       {{"name", "b"}},
       true,
       true},
      {"delete folder",
       [] { ApiDeleteFolder(12, {}); },
       Method::kDelete,
       "/folders/12",
       {},
       false,
       true},
      {"error books",
       [] { ApiGetErrorBookList(3, 0, 24, {}); },
       Method::kGet,
       "/error_books",
       {{"folder_id", "3"}, {"offset", "0"}, {"limit", "24"}},
       false,
       false},
      {"move error books",
       [] {
         // Folder 0 is a real target here and is sent as "0", not dropped like a zero limit.
         ApiMoveErrorBooks(0, {8, 9}, {});
       },
       Method::kPut,
       "/error_books/8,9",
       {{"folder_id", "0"}},
       false,
       false},
      {"rename error book",
       [] { ApiRenameErrorBook(8, "c", {}); },
       Method::kPut,
       "/error_books/8",
       {{"name", "c"}},
       true,
       true},
      {"videos from start",
       [] { ApiGetVideoList(3, 0, 24, {}); },
       Method::kGet,
       "/edu_videos",
       {{"folder_id", "3"}, {"size", "24"}},
       false,
       false},
      {"videos after",
       [] { ApiGetVideoList(3, 41, 24, {}); },
       Method::kGet,
       "/edu_videos",
       {{"folder_id", "3"}, {"min_id", "41"}, {"size", "24"}},
       false,
       false},
      {"move videos",
       [] {
         ApiMoveVideos(4, {1, 2}, {});
       },
       Method::kPut,
       "/edu_videos/1,2",
       {{"folder_id", "4"}},
       false,
       false},
      {"rename video",
       [] { ApiRenameVideo(1, "d", {}); },
       Method::kPut,
       "/edu_videos/1",
       {{"name", "d"}},
       true,
       true},
      {"delete video",
       [] { ApiDeleteEducationVideo(6, {}); },
       Method::kDelete,
       "/education_videos/6",
       {},
       false,
       false},
      {"video token",
       [] { ApiGetVideoUploadToken("k/1.mp4", {}); },
       Method::kPost,
       "/course-resource/d25/education_video/upload_token",
       {{"fileName", "k/1.mp4"}},
       false,
       false},
      {"add video",
       [] {
         // Just the name, turned from UTF-16 into UTF-8, and the key may appear in the request;
         // any further parameter would fail the comparison.
         CourseVideoItemInfo video;
         video.video_name = u"视频";
         video.video_key = "k/1.mp4";
         ApiAddEducationVideo(video, {});
       },
       Method::kPost,
       "/education_videos",
       {{"videoName", "视频"}, {"key", "k/1.mp4"}},
       false,
       false},
      {"find error book",
       [] { ApiFindErrorBook(std::numeric_limits<int64_t>::max(), {}); },
       Method::kGet,
       "/errorBook/find-errorbook/9223372036854775807",
       {},
       false,
       false},
      {"delete error book",
       [] { ApiDeleteErrorBook(42, {}); },
       Method::kPost,
       "/errorBook/del/42",
       {},
       false,
       false},
  };
  // The recorder is not emptied between cases, so the request of case n stands at index n, counted
  // from 0.
  size_t index = 0;
  for (const RequestCase& c : cases) {
    c.send();
    // Stops the test at once, because after a missing or extra request the index would point at
    // the wrong entry for this case and those after it.
    ASSERT_EQ(recorder.Count(), index + 1) << c.name;
    const ApiRequest request = recorder.At(index++).request;
    EXPECT_EQ(request.method, c.method) << c.name;
    EXPECT_EQ(request.path, c.path) << c.name;
    // Compares the whole set, so a surplus parameter fails as surely as a missing one.
    EXPECT_EQ(request.params, c.params) << c.name;
    EXPECT_EQ(request.urlEncode, c.encoded) << c.name;
    EXPECT_EQ(request.formHeader, c.form_header) << c.name;
  }
}

TEST_F(CoursewareApiRequests, RecordIdsThatAreNotDecimalListsAreRefusedUnsent) {
  // Each entry breaks the list in its own way: nothing at all, a comma at the end, at the start or
  // doubled, a path step, a wrong separator, a space and a percent escape. The ids become part of
  // the address, so such text would change the path.
  for (const char* ids : {"", "1,", ",1", "1,,2", "../x", "1;2", "1 2", "%31"}) {
    int code = 0;
    bool called = false;
    ApiGetPPTRecords(ids, [&](int c, const std::u16string&, std::map<int, H5DocItemInfo> decks) {
      called = true;
      code = c;
      EXPECT_TRUE(decks.empty());
    });
    // Checked without waiting or answering: the refusal has to call back before the function
    // returns.
    EXPECT_TRUE(called) << ids;
    EXPECT_EQ(code, -1) << ids;
  }
  // Counted over all the ids above, so a single request sent for one of them fails the test.
  EXPECT_EQ(recorder.Count(), 0u);
}

TEST_F(CoursewareApiRequests, CallbacksGetTheCodeTheMessageAndTheRecords) {
  int code = 0;
  std::u16string msg;
  std::vector<DirInfo> folders;
  ApiGetFolderList(3, 0, 0, 21, [&](int c, const std::u16string& m, const std::vector<DirInfo>& f) {
    code = c;
    msg = m;
    folders = f;
  });
  Json::Value data;
  // Does not fit in 32 bits, so an id narrowed on its way through the parser would show.
  data["rows"][0]["id"] = Json::Int64(6000000000LL);
  data["rows"][0]["pid"] = 0;
  data["rows"][0]["folder_name"] = "一";
  data["rows"][0]["gmt_create"] = Json::Int64(1700000000000LL);
  recorder.AnswerLast(RequestRecorder::Success(data));
  // The code was 0 before the reply as well; the message and the row are what show that the
  // callback ran.
  EXPECT_EQ(code, 0);
  EXPECT_EQ(msg, u"ok");
  ASSERT_EQ(folders.size(), 1u);
  EXPECT_EQ(folders[0].id, 6000000000LL);
  EXPECT_EQ(folders[0].folder_name, u"一");
  EXPECT_EQ(folders[0].gmt_create, 1700000000000LL);

  ApiDeleteFolder(1, {});
  recorder.AnswerLast(RequestRecorder::Success(data));  // an empty callback drops the reply

  CourseVideoItemInfo video;
  ApiAddEducationVideo(CourseVideoItemInfo(),
                       [&](int c, const std::u16string&, CourseVideoItemInfo v) {
                         code = c;
                         video = v;
                       });
  // The failure carries no record, so the callback must get a video with default values. Since
  // code was still 0 from the folder reply, the -1 proves that this callback was called.
  recorder.AnswerLast(RequestRecorder::Failure(-1));
  EXPECT_EQ(code, -1);
  EXPECT_EQ(video.id, 0);
  EXPECT_EQ(video.persistent_code, 0);
  EXPECT_TRUE(video.video_name.empty());
}

}  // namespace
