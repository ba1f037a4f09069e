#pragma once

#include <functional>
#include <string>

// The teaching-show videos are fetched through the program's own transfer (its
// certificate checks) into the files folder, under the hash of their URL plus
// the extension, and played from there. `done` runs once on the UI-helper thread
// with the local path, or "" on failure.
using ShowVideoDone = std::function<void(const std::string& path)>;
using ShowVideoFetcher = std::function<void(const std::string& url, const std::string& folder,
                                            const std::string& name, ShowVideoDone done)>;

// True for an http or https address, the only kind a show is fetched or played from.
bool IsShowVideoAddress(const std::string& url);
// folder: UTF-8, ending with a separator; made when missing. A cached file is reused.
void FetchShowVideo(const std::string& url, const std::string& folder, ShowVideoDone done);
// Tests answer fetches themselves; an empty fetcher restores the real one.
void SetShowVideoFetcher(ShowVideoFetcher fetcher);
