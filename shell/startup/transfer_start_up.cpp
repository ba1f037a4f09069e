#include "shell/startup/transfer_start_up.h"

#include "foundation/file_util.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "platform/nim/nim_http.h"
#include "platform/qiniu/qiniu_http.h"
#include "service/transfer/file_fetch.h"
#include "ui_kit/head_image_fetcher.h"

namespace {

void FetchHeadHere(const HeadImageFetch& fetch, const HeadImageFetchDone& done) {
  CreateDirectoryRecursive(UTF8ToUTF16(fetch.folder));
  FileFetcher fetcher;
  if (fetch.require_complete_image) {
    fetcher.AsyncFetchImage(fetch.url, fetch.folder, done, true, nullptr, "");
  } else {
    fetcher.AsyncFetchFile(fetch.url, fetch.folder, done, true, nullptr, "", "");
  }
}

// Heads are asked for by widgets on the GUI thread; the folder and the cached
// picture are looked at on the UI-helper thread, where the download ends too.
void FetchHead(const HeadImageFetch& fetch, HeadImageFetchDone done) {
  if (!PostTask(kThreadUiHelper, [fetch, done] { FetchHeadHere(fetch, done); }) && done) {
    done(std::string());
  }
}

}  // namespace

void StartTransfers(const std::string& ca_file, const std::string& upload_host) {
  nim_http_init();
  if (!ca_file.empty()) {
    nim_http_set_ca_file(ca_file.c_str());
    QINIU_CA_FILE = ca_file;
  }
  if (!upload_host.empty()) {
    QINIU_UP_HOST = upload_host;
  }
  SetHeadImageFetcher(FetchHead);
}

void StopTransfers() {
  SetHeadImageFetcher(nullptr);
  nim_http_uninit();
}
