/*
 * Downloads a resource from a local one-reply server through nim::NOS and checks the file and the
 * reported fields, then reads document lists from JSON. The fixture points the SDK's data folder
 * at a temporary one before it starts the HTTP side, and Download turns the callback into a
 * blocking call by waiting on the Downloaded record.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>

#include "platform/nim/nim_doc_trans_def.h"
#include "platform/nim/nim_http.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_nos.h"
#include "platform/nim/nim_tools.h"
#include "tests/nim/one_reply_server.h"

namespace {

namespace fs = std::filesystem;

struct Downloaded {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  int code = 0;
  std::string path, call_id, res_id;
};

class NimNosTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vexa_nos_" + std::to_string(getpid()));
    // The trailing slash is added by hand, since the path built above ends without one.
    nim_global_set_app_data_dir((folder_.string() + "/").c_str());
    nim_http_init();
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  static bool Download(const std::string& url, Downloaded* result) {
    nim::NOS::DownloadResource(
        url, [result](int code, const std::string& path, const std::string& call_id,
                      const std::string& res_id) {
          std::lock_guard<std::mutex> guard(result->lock);
          result->code = code;
          result->path = path;
          result->call_id = call_id;
          result->res_id = res_id;
          result->finished = true;
          result->done.notify_all();
        });
    // Taken after the request is started, so a callback that comes first finds the lock free; the
    // predicate then sees finished and the wait ends at once.
    std::unique_lock<std::mutex> guard(result->lock);
    return result->done.wait_for(guard, std::chrono::seconds(15),
                                 [result] { return result->finished; });
  }

  fs::path folder_;
};

TEST_F(NimNosTest, DownloadLandsInTheSdkFolderAndAFailureLeavesNoPath) {
  OneReplyServer server("HTTP/1.1 200 OK\r\nContent-Length: 4\r\nConnection: close\r\n\r\npage");
  Downloaded ok;
  ASSERT_TRUE(Download(server.Url("/doc/1.jpg"), &ok));
  EXPECT_EQ(ok.code, 200);
  EXPECT_EQ(fs::path(ok.path).parent_path(), folder_ / "nos_download");
  std::ifstream file(ok.path);
  std::stringstream body;
  body << file.rdbuf();
  EXPECT_EQ(body.str(), "page");
  // The call id is the address that was asked for, which lets a caller match the result to its
  // request.
  EXPECT_EQ(ok.call_id, server.Url("/doc/1.jpg"));

  OneReplyServer missing(
      "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  Downloaded failed;
  ASSERT_TRUE(Download(missing.Url("/doc/2.jpg"), &failed));
  // Any code but 200 will do; what counts is that no path is handed out.
  EXPECT_NE(failed.code, 200);
  EXPECT_TRUE(failed.path.empty());
  const auto entries =
      std::distance(fs::directory_iterator(folder_ / "nos_download"), fs::directory_iterator());
  EXPECT_EQ(entries, 1);  // only the first download's file
}

TEST(NimDocTransDefTest, DocumentsAreReadFromAnyShape) {
  // Of the three entries the number 7 is dropped, while the object with a numeric id and a textual
  // page number is kept with a page count of 0, which gives two. The size of 5000000000 doesn't
  // fit in 32 bits, so it checks that the field is wide enough.
  const auto infos = nim::DocTransListFromJson(nim::ReadJsonObject(
      "{\"list\": [{\"id\": \"d1\", \"name\": \"讲义\", \"pic_type\": 11, \"state\": 4,"
      " \"url_prefix\": \"https://docs/d1\", \"page_num\": 12, \"size\": 5000000000},"
      " 7, {\"id\": 3, \"page_num\": \"x\"}]}")["list"]);
  ASSERT_EQ(infos.size(), 2u);
  EXPECT_EQ(infos[0].id, "d1");
  EXPECT_EQ(infos[0].name, "讲义");
  EXPECT_EQ(infos[0].pic_type, 11);
  EXPECT_EQ(infos[0].state, 4);
  EXPECT_EQ(infos[0].url_prefix, "https://docs/d1");
  EXPECT_EQ(infos[0].page_num, 12);
  EXPECT_EQ(infos[0].size, 5000000000);
  EXPECT_EQ(infos[1].page_num, 0);
  EXPECT_TRUE(nim::DocTransListFromJson(Json::Value("not a list")).empty());
}

}  // namespace
