#pragma once

#include <string>

#include "service/transfer/cached_url_fetch.h"

// The teaching-show videos are fetched through the program's own transfer (its
// certificate checks) into the files folder, cached by their URL's hash, and
// played from there.
using ShowVideoDone = CachedUrlFetch::Done;
using ShowVideoFetcher = CachedUrlFetch::Fetcher;

// True for an http or https address, the only kind a show is fetched or played from.
bool IsShowVideoAddress(const std::string& url);
void FetchShowVideo(const std::string& url, const std::string& folder, ShowVideoDone done);
void SetShowVideoFetcher(ShowVideoFetcher fetcher);
