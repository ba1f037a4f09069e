/*
 * Uploads a request body made of bytes, a file and more bytes to a one-reply local server, and
 * checks what arrives and what is reported. Post builds the request and starts it; the library
 * then calls the two static functions of Upload, which record progress and completion under a
 * lock, and Wait blocks until the completion is in. A file that is missing or shrinks during the
 * transfer must end in a failed upload.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/nim/nim_http.h"
#include "tests/nim/one_reply_server.h"

namespace {

namespace fs = std::filesystem;

const char kOk[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

// What one request reported: its completion, the last progress and, when asked,
// the file cut to nothing once part of the body went out.
struct Upload {
  std::mutex lock;
  std::condition_variable done;
  bool finished = false;
  bool ok = false;
  double total = 0;
  double sent = 0;
  // Empty means the file is left alone. It is read in the progress callback, so it has to be set
  // before Post.
  std::string cut_path;
  bool cut = false;

  static void OnDone(const void* user_data, bool ok, int, const char*) {
    auto* upload = static_cast<Upload*>(const_cast<void*>(user_data));
    std::lock_guard<std::mutex> hold(upload->lock);
    upload->ok = ok;
    upload->finished = true;
    upload->done.notify_all();
  }
  static void OnProgress(const void* user_data, double total, double sent, double, double) {
    auto* upload = static_cast<Upload*>(const_cast<void*>(user_data));
    std::lock_guard<std::mutex> hold(upload->lock);
    upload->total = total;
    upload->sent = sent;
    // Cuts the file once, and only while part of the body is out: at 0 nothing has been sent yet,
    // and at the total it is too late.
    if (!upload->cut_path.empty() && !upload->cut && sent > 0 && sent < total) {
      upload->cut = truncate(upload->cut_path.c_str(), 0) == 0;
    }
  }
  bool Wait() {
    std::unique_lock<std::mutex> hold(lock);
    return done.wait_for(hold, std::chrono::seconds(30), [this] { return finished; });
  }
};

class NimHttpUploadBodyTest : public ::testing::Test {
protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() / ("vexa_upload_body_" + std::to_string(getpid()));
    fs::create_directories(folder_);
    nim_http_init();
  }
  void TearDown() override {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  // A file of size bytes that differ from one offset to the next.
  std::string WriteFile(size_t size, std::string* contents) {
    contents->resize(size);
    // 131 steps the value from byte to byte, and i / 251 shifts the pattern so that it doesn't
    // repeat every 256 bytes: offset 0 gives 0 and offset 256 gives 1.
    for (size_t i = 0; i < size; ++i) {
      (*contents)[i] = static_cast<char>((i * 131 + i / 251) & 0xff);
    }
    const std::string path = (folder_ / "deck.pdf").string();
    // The stream is a temporary, closed at the end of this statement, so the data is flushed
    // before the path is returned.
    std::ofstream(path, std::ios::binary) << *contents;
    return path;
  }
  static void Post(const std::string& url, const std::string& path, Upload* upload) {
    HttpRequestHandle request =
        nim_http_create_request(url.c_str(), "head:", 5, Upload::OnDone, upload);
    nim_http_append_request_body_file(request, path.c_str());
    nim_http_append_request_body(request, ":tail", 5);
    nim_http_set_request_progress_cb(request, Upload::OnProgress, upload);
    nim_http_set_request_method_as_post(request);
    nim_http_post_request(request);
  }

  fs::path folder_;
};

TEST_F(NimHttpUploadBodyTest, FileBodyArrivesIntactBetweenItsBytesWithProgress) {
  // Past the transfer library's 1 MiB mark, where it first asks to go on.
  std::string contents;
  const std::string path = WriteFile(3 * 1024 * 1024 + 7, &contents);
  OneReplyServer server(kOk);
  Upload upload;
  Post(server.Url("/upload"), path, &upload);
  ASSERT_TRUE(upload.Wait());
  EXPECT_TRUE(upload.ok);
  // 3145735 bytes of file and 5 on either side make 3145745, the total that progress must report
  // and reach.
  const std::string expected = "head:" + contents + ":tail";
  EXPECT_TRUE(server.Body() == expected) << server.Body().size() << " of " << expected.size();
  EXPECT_EQ(upload.total, static_cast<double>(expected.size()));
  EXPECT_EQ(upload.sent, upload.total);
}

TEST_F(NimHttpUploadBodyTest, FileThatGivesOutIsAFailedUpload) {
  struct Case {
    const char* what;
    bool removed_first;
  };
  for (const Case& c :
       {Case{"removed before the transfer", true}, Case{"cut while it is sent", false}}) {
    std::string contents;
    // 32 MiB, so that a progress call can fall in the middle of the transfer, which the cut
    // depends on.
    const std::string path = WriteFile(32 * 1024 * 1024, &contents);
    OneReplyServer server(kOk);
    Upload upload;
    if (c.removed_first) {
      fs::remove(path);
    } else {
      upload.cut_path = path;
    }
    Post(server.Url("/upload"), path, &upload);
    ASSERT_TRUE(upload.Wait()) << c.what;
    EXPECT_FALSE(upload.ok) << c.what;
    // Makes sure the second case failed after a real cut and the first without one.
    EXPECT_EQ(upload.cut, !c.removed_first) << c.what;
    if (c.removed_first) {
      // Nothing reached the server: a plain request ends its wait.
      Upload wake;
      nim_http_post_request(
          nim_http_create_request(server.Url("/").c_str(), nullptr, 0, Upload::OnDone, &wake));
      ASSERT_TRUE(wake.Wait());
      EXPECT_TRUE(wake.ok);
    }
  }
}

}  // namespace
