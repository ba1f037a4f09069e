/*
 * Keeps one replaceable download function for the whole process: the setter and the getter share
 * the static inside Fetch, which starts as the file fetcher's download.
 */
#include "lesson/board/page_picture_fetch.h"

#include "service/transfer/file_fetch.h"

namespace {

void FetchWithFileFetcher(const std::string& url, const std::string& folder,
                          const std::string& name, const PagePictureDone& done) {
  FileFetcher().AsyncFetchImage(url, folder, done, false, nullptr, name);
}

PagePictureFetch& Fetch() {
  static PagePictureFetch fetch = FetchWithFileFetcher;
  return fetch;
}

}  // namespace

void SetPagePictureFetch(PagePictureFetch fetch) {
  Fetch() = fetch ? std::move(fetch) : PagePictureFetch(FetchWithFileFetcher);
}

// The reference is to the shared slot itself, so a later set also changes what its holder calls.
const PagePictureFetch& GetPagePictureFetch() { return Fetch(); }
