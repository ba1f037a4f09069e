#pragma once

#include <functional>
#include <string>

// How round head images download their picture. The download helper belongs to
// the service layer, which this library may not link; start-up installs a
// fetcher that hands the request to it.
struct HeadImageFetch {
  std::string url;     // UTF-8, the full address to download
  std::string folder;  // UTF-8 cache folder, ending with "/"; the fetcher makes it
  // Set: an already cached file counts only when it is a complete image;
  // clear: any file of that name counts.
  bool require_complete_image = false;
};

// Completion: the local path (UTF-8) or an empty string when the download failed;
// it may run on any thread.
using HeadImageFetchDone = std::function<void(const std::string& path)>;
using HeadImageFetcher = std::function<void(const HeadImageFetch& fetch, HeadImageFetchDone done)>;

// Replaces the process-wide fetcher (an empty one removes it).
void SetHeadImageFetcher(HeadImageFetcher fetcher);

// Starts a download through the installed fetcher; without one the request fails
// at once (done gets an empty path on the calling thread).
void FetchHeadImage(const HeadImageFetch& fetch, HeadImageFetchDone done);
