#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "courseware/api/error_book_api.h"
#include "foundation/records/download_thamnails_info.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/msg_box.h"

class DocDbRecord;

// What the courseware tiles reach outside themselves; tests put fakes in.
struct FileItemPorts {
  using Done = std::function<void(const std::string& local_path)>;
  using Progress = std::function<void(double received, double total)>;
  using PictureCallback = std::function<void(const std::u16string& local_path)>;

  // Asks the teacher for a folder; empty when she chose none. GUI thread.
  std::function<std::u16string(const std::u16string& caption, const std::u16string& start)>
      chooseFolder;
  // The documents folder, the default start of the folder question.
  std::function<std::u16string()> documentsFolder;
  // Downloads url into folder (ending with a separator) as name, replacing a
  // file there; done gets the local path or "" on any thread.
  std::function<void(const std::string& url, const std::string& folder, const std::string& name,
                     Done done, Progress progress)>
      fetchFile;
  // A picture; one already there and valid completes at once.
  std::function<void(const std::string& url, const std::string& folder, const std::string& name,
                     Done done)>
      fetchImage;
  // The page addresses of an error book; the callback may run on any thread.
  std::function<void(int64_t id, FindErrorBookCallback done)> findErrorBook;
  // Queues a thumbnail; the closure withdraws the callback.
  std::function<std::function<void()>(DownloadThamnailsInfo info, PictureCallback done)>
      addThumbnail;
  // Runs the closure after the delay on the requests' task thread.
  std::function<void(std::function<void()> closure, int64_t delay_us)> postDelayed;
  // Same-name question: file name, answer 0 replace, 1 cancel, 2 keep both.
  std::function<void(const std::u16string& file_name, MsgBoxCallback answer)> askSameName;
  std::function<DocDbRecord*()> store;

  // The folder dialog, the file fetcher, the service, the thumbnail downloader,
  // task thread 0, the three-button box and the downloaded-courseware store.
  static FileItemPorts Real();
};

// GUI thread only. Unset members fall back to the real ones.
void SetFileItemPorts(FileItemPorts ports);
const FileItemPorts& GetFileItemPorts();

// Asks the teacher for a download folder, starting at the one stored under key
// while it exists (checked on the UI-helper thread), else at the documents
// folder; chosen gets her answer, "" for none, on the GUI thread while the owner lives.
void ChooseDownloadFolder(const nbase::SupportWeakCallback& owner, const std::string& key,
                          std::function<void(const std::u16string& chosen)> chosen);
