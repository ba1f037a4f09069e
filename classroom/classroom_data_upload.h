#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/nbase/weak_callback.h"

// Uploads the teacher's lesson data files of group classes, one after the
// other: gzip, upload token, cloud store, registration with the service. A file
// that fails at any step, or whose name is not "item_count_time_tea.txt" with
// decimal numbers, is skipped with a log line and stays for the next start-up
// scan; the chain goes on with the next name.
class ClassroomDataUpload : public nbase::SupportWeakCallback {
public:
  using Done = std::function<void(bool ok)>;
  using TokenDone =
      std::function<void(bool ok, const std::string& base_url, const std::string& token)>;
  using UploadDone = std::function<void(bool ok, const std::string& url)>;

  // Everything outside: the folder, the clock, the chain's thread and the four
  // requests. Completions may come on any thread.
  struct Ports {
    std::function<std::u16string()> folder;
    std::function<int64_t()> now_ms;
    std::function<void(std::function<void()>)> post_chain;
    std::function<void(const std::string& name, TokenDone)> request_token;
    // Key, local path, token and base URL; the URL is the base URL and the key.
    std::function<void(const std::string& key, const std::u16string& path, const std::string& token,
                       const std::string& base_url, UploadDone)>
        upload;
    std::function<void(const std::string& item_id, const std::string& key, const std::string& url,
                       Done)>
        register_data;
    std::function<void(const std::string& item_id, Done)> can_upload;
  };

  // The three numbers of a data file's name.
  struct NameParts {
    std::string itemId;
    std::string lessonCount;
    std::string entryTime;
  };

  explicit ClassroomDataUpload(Ports ports);

  // Queues a data file name (without folder) and starts the chain when idle.
  void Push(const std::u16string& name);
  // Start-up: every "*.txt" of the folder whose item the service still takes
  // goes to accepted (which queues it through Push on its own thread).
  void ScanLeftovers(const std::function<void(const std::u16string& name)>& accepted);
  bool IsBusy();

  // False, with a log line, for a name that is not a data file's.
  static bool ParseDataFileName(const std::u16string& name, NameParts* parts);
  static std::string CompressedName(int64_t now_ms, const NameParts& parts);

private:
  struct Job {
    std::u16string name;
    NameParts parts;
    std::string gzName;
    std::u16string gzPath;
    std::u16string dataPath;
  };

  void UploadNext();
  // Takes the oldest pending name; clears busy and gives false when none is left.
  bool PopNext(std::u16string* name);
  bool Prepare(const std::u16string& name, Job* job);
  void OnToken(const Job& job, bool ok, const std::string& base_url, const std::string& token);
  void OnUploaded(const Job& job, bool ok, const std::string& url);
  void Register(const Job& job, const std::string& url);
  // Gives up on the job's file (kept for the next scan) and goes on.
  void SkipAndGoOn(const Job& job);
  void GoOn();

  const Ports ports_;
  std::mutex mutex_;
  std::deque<std::u16string> pending_;
  bool busy_ = false;
};
