#include "service/transfer/cached_url_fetch.h"

#include <cctype>

#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "service/api_caller.h"
#include "service/transfer/file_fetch.h"

namespace {

// ".png" of "https://h/a/b.png?x=1"; "" when the last part has none or an odd one.
std::string CachedUrlExtension(const std::string& url) {
  const std::string path = url.substr(0, url.find_first_of("?#"));
  const std::string last = path.substr(path.find_last_of('/') + 1);
  const size_t dot = last.rfind('.');
  if (dot == std::string::npos || last.size() - dot > 5 || last.size() - dot < 2) {
    return std::string();
  }
  std::string extension = ".";
  for (size_t i = dot + 1; i < last.size(); ++i) {
    if (!std::isalnum(static_cast<unsigned char>(last[i]))) {
      return std::string();
    }
    extension += static_cast<char>(std::tolower(static_cast<unsigned char>(last[i])));
  }
  return extension;
}

}  // namespace

CachedUrlFetch::CachedUrlFetch(Kind kind, Naming naming) : kind_(kind), naming_(naming) {}

std::string CachedUrlFetch::NameOf(const std::string& url) const {
  if (naming_ == Naming::kHashed) {
    return LocalName(url);
  }
  return FileFetcher::SanitizeFileName(FileFetcher::MakeFileNameFromUrl(url, std::string()));
}

std::string CachedUrlFetch::LocalName(const std::string& url) {
  return Md5Hex(url) + CachedUrlExtension(url);
}

bool CachedUrlFetch::IsWebAddress(const std::string& url) {
  return url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
}

void CachedUrlFetch::Fetch(const std::string& url, const std::string& folder, Done done) const {
  Fetcher fetcher;
  {
    std::lock_guard<std::mutex> hold(lock_);
    fetcher = fetcher_;
  }
  const std::string name = NameOf(url);
  if (fetcher) {
    fetcher(url, folder, name, std::move(done));
    return;
  }
  // Done runs on the helper thread, where the fetcher looks at the folder and the
  // cached copy: the caller is often the GUI thread, which must not wait on the disk.
  const bool posted = PostTask(kThreadUiHelper, [kind = kind_, url, folder, name, done] {
    // An empty address fails the fetch, which reports it on the helper thread. So
    // does a missing folder, which would put the file in the working folder.
    const std::string address = IsWebAddress(url) && !folder.empty() ? url : std::string();
    if (kind == Kind::kPicture) {
      FileFetcher().AsyncFetchImage(address, folder, done, true, {}, name);
    } else {
      FileFetcher().AsyncFetchFile(address, folder, done, true, {}, name, std::string());
    }
  });
  if (!posted && done) {
    done(std::string());
  }
}

void CachedUrlFetch::SetFetcher(Fetcher fetcher) {
  std::lock_guard<std::mutex> hold(lock_);
  fetcher_ = std::move(fetcher);
}
