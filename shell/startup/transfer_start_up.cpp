#include "shell/startup/transfer_start_up.h"

#include "platform/nim/nim_http.h"
#include "platform/qiniu/qiniu_http.h"
#include "service/transfer/cached_url_fetch.h"
#include "ui_kit/head_image_fetcher.h"

namespace {

// Heads are asked for by widgets on the GUI thread; the shared cached fetch looks
// at the folder and the cached picture on the UI-helper thread. Cached heads keep
// the names they always had: the last part of their address.
void FetchHead(const HeadImageFetch& fetch, HeadImageFetchDone done) {
  static const CachedUrlFetch pictures(CachedUrlFetch::Kind::kPicture,
                                       CachedUrlFetch::Naming::kUrlFileName);
  static const CachedUrlFetch files(CachedUrlFetch::Kind::kFile,
                                    CachedUrlFetch::Naming::kUrlFileName);
  (fetch.require_complete_image ? pictures : files).Fetch(fetch.url, fetch.folder, std::move(done));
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
