#include <atomic>
#include <fstream>
#include <mutex>
#include <string>

#include "platform/nim/nim_http.h"
#include "platform/qiniu/qiniu_io.h"
#include "tests/support/wait_until.h"
#include "transfer_fixture.h"

namespace {

// What the transfer stacks keep of one reply at most.
constexpr size_t kReplyBound = 16 * kMiB;

struct NimReply {
  std::mutex mutex;
  std::atomic<bool> done{false};
  bool ok = false;
  size_t size = 0;

  static void Complete(const void* user_data, bool ok, int, const char* content) {
    auto* reply = static_cast<NimReply*>(const_cast<void*>(user_data));
    std::lock_guard<std::mutex> lock(reply->mutex);
    reply->ok = ok;
    reply->size = content != nullptr ? std::string(content).size() : 0;
    reply->done = true;
  }
};

}  // namespace

class TransferBoundsTest : public TransferTest {
protected:
  // The next requests under path misbehave as mode says (the service's test control).
  static void Misbehave(const std::string& path, const std::string& mode, const std::string& field,
                        int value) {
    Json::Value rule;
    rule["path"] = path;
    rule["mode"] = mode;
    rule["count"] = 3;
    rule[field] = value;
    ASSERT_EQ(Control().Post("/_control/misbehave", rule.toStyledString()), "{\"ok\": true}");
  }
  // One form upload of a small file to host; the client keeps what the store said.
  Qiniu_Error PutFileTo(const std::string& host, Qiniu_Client* client) {
    const std::string source = Folder() + "source.bin";
    std::ofstream(source, std::ios::binary) << "data";
    const std::string saved = QINIU_UP_HOST;
    QINIU_UP_HOST = host;
    Qiniu_Client_InitNoAuth(client, 1024);
    Qiniu_Io_PutRet ret;
    const Qiniu_Error error =
        Qiniu_Io_PutFile(client, &ret, "token", "key", source.c_str(), nullptr);
    QINIU_UP_HOST = saved;
    return error;
  }
};

// A small compressed reply that inflates past the bound fails the request
// instead of filling memory.
TEST_F(TransferBoundsTest, InflatingReplyOfTheIMToolsFails) {
  Misbehave("/bounds/inflating", "gzip", "inflated_mb", 48);
  NimReply reply;
  nim_http_post_request(nim_http_create_request(Url("/bounds/inflating").c_str(), nullptr, 0,
                                                NimReply::Complete, &reply));
  ASSERT_TRUE(WaitUntil([&] { return reply.done.load(); }, std::chrono::seconds(60)));
  std::lock_guard<std::mutex> lock(reply.mutex);
  EXPECT_FALSE(reply.ok);
  EXPECT_LE(reply.size, kReplyBound);
}

TEST_F(TransferBoundsTest, OversizedReplyOfTheStoreFails) {
  Misbehave("/bounds/store/", "large", "size_mb", 20);
  Qiniu_Client client;
  const Qiniu_Error error = PutFileTo(Url("/bounds/store"), &client);
  EXPECT_EQ(error.code, kQiniuTransferError);
  EXPECT_LE(client.b.text.size(), kReplyBound);
  Qiniu_Client_Cleanup(&client);
}

// An upload host that is not http(s) is never reached: a file URL would read
// (or write) a local file.
TEST_F(TransferBoundsTest, StoreFetchesOnlyHttp) {
  const std::string local = Folder() + "local.json";
  std::ofstream(local) << R"({"hash":"h","key":"k"})";
  Qiniu_Client client;
  // The "#" keeps the "/" the upload appends out of the file's path.
  const Qiniu_Error error = PutFileTo("file://" + local + "#", &client);
  EXPECT_EQ(error.code, kQiniuTransferError);
  EXPECT_EQ(client.b.text, "");
  Qiniu_Client_Cleanup(&client);
}
