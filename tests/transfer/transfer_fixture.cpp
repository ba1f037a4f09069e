/*
 * Runs one development service for the whole suite and gives each test a reset service, a test
 * clock, a UI-helper thread and a fresh temporary folder. Suite set-up points the transfer code's
 * global host and CA settings at that service, so a test's uploads reach it over the ordinary
 * calls. SetUp needs the control object made there and stops at once without it.
 */
#include "transfer_fixture.h"

#include <filesystem>
#include <future>
#include <sstream>

#include "foundation/task_post.h"
#include "platform/nim/nim_http.h"
#include "platform/qiniu/qiniu_http.h"

std::unique_ptr<DevServiceProcess> TransferTest::service_;
std::unique_ptr<DevServiceControl> TransferTest::control_;

void TransferTest::SetUpTestSuite() {
  service_ = std::make_unique<DevServiceProcess>();
  ASSERT_TRUE(service_->started());
  control_ = std::make_unique<DevServiceControl>(*service_);
  nim_http_init();
  nim_http_set_ca_file(service_->caFile().c_str());
  QINIU_UP_HOST = control_->Url("/qiniu");
  QINIU_CA_FILE = service_->caFile();
}

void TransferTest::TearDownTestSuite() {
  nim_http_uninit();
  // The control was built from the service, so it goes first.
  control_.reset();
  service_.reset();
}

void TransferTest::SetUp() {
  ASSERT_TRUE(control_ != nullptr);
  nbase::SetClock(&clock_);
  threads_.StartThreads(1 << kThreadUiHelper);
  Control().Post("/_control/reset", "");
  Control().Post("/_control/transfers/reset", "");
  // mkdtemp writes the chosen name over the X's, so this must be a writable array.
  char pattern[] = "/tmp/vexa-transfer-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  folder_ = std::string(pattern) + "/";
}

void TransferTest::TearDown() {
  threads_.Stop();
  nbase::SetClock(nullptr);
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

Json::Value TransferTest::Stats() {
  Json::Value stats;
  std::istringstream(Control().Get("/_control/transfers/stats")) >> stats;
  return stats;
}

std::vector<std::string> TransferTest::FolderEntries() const {
  std::vector<std::string> names;
  // A download's temporary file may vanish while the folder is listed: nothing here
  // may look at an entry again.
  std::error_code error;
  // The error-code overloads end the listing early instead of throwing.
  for (std::filesystem::recursive_directory_iterator it(folder_, error), end; !error && it != end;
       it.increment(error)) {
    names.push_back(it->path().lexically_relative(folder_).string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::thread::id TransferTest::UiThreadId() {
  // The task shares ownership, so the promise outlives this call even if get() returns before
  // set_value has finished.
  auto id = std::make_shared<std::promise<std::thread::id>>();
  std::future<std::thread::id> result = id->get_future();
  PostTask(kThreadUiHelper, [id] { id->set_value(std::this_thread::get_id()); });
  return result.get();
}
