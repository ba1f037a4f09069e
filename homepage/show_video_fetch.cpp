/*
 * Sends show-video requests through one shared CachedUrlFetch of the file kind, created on first
 * use, so a fetcher set here serves later fetches too.
 */
#include "homepage/show_video_fetch.h"

#include <utility>

namespace {

CachedUrlFetch& ShowVideos() {
  static CachedUrlFetch fetch(CachedUrlFetch::Kind::kFile);
  return fetch;
}

}  // namespace

bool IsShowVideoAddress(const std::string& url) { return CachedUrlFetch::IsWebAddress(url); }

void FetchShowVideo(const std::string& url, const std::string& folder, ShowVideoDone done) {
  ShowVideos().Fetch(url, folder, std::move(done));
}

void SetShowVideoFetcher(ShowVideoFetcher fetcher) { ShowVideos().SetFetcher(std::move(fetcher)); }
