#pragma once

#include <functional>
#include <mutex>
#include <string>

// Downloads of outside addresses into a cache folder, each under the hash of its
// URL plus the URL's extension, so that no outside text steers the file name. A
// cached file is reused. `done` runs once on the UI-helper thread with the local
// path, or "" on failure (on the calling thread when that thread is not running).
class CachedUrlFetch {
public:
  using Done = std::function<void(const std::string& path)>;
  using Fetcher = std::function<void(const std::string& url, const std::string& folder,
                                     const std::string& name, Done done)>;
  // A picture counts only when it loads; any other file when its bytes came.
  enum class Kind { kPicture, kFile };
  // Hashed: LocalName. UrlFileName: the URL's last part made a plain file name, for
  // caches whose files were always found under that name.
  enum class Naming { kHashed, kUrlFileName };

  explicit CachedUrlFetch(Kind kind, Naming naming = Naming::kHashed);

  // folder: UTF-8, ending with a separator; made when missing (empty: the fetch
  // fails). Only http and https addresses are fetched; any other fails.
  void Fetch(const std::string& url, const std::string& folder, Done done) const;
  // Tests answer fetches themselves; an empty fetcher restores the real download.
  void SetFetcher(Fetcher fetcher);

  // The local name of a URL's file: hexadecimal hash plus a short extension.
  static std::string LocalName(const std::string& url);
  static bool IsWebAddress(const std::string& url);

private:
  std::string NameOf(const std::string& url) const;

  const Kind kind_;
  const Naming naming_;
  mutable std::mutex lock_;
  Fetcher fetcher_;
};
