#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "courseware/doc_db_record.h"
#include "courseware/ui/base_file_item.h"
#include "courseware/ui/file_item_ports.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/test_task_threads.h"

// Tiles over fake ports: a store and folders in a temporary folder, every
// fetch, question and delayed request kept for the test to answer.
class TilePortsTest : public ::testing::Test {
protected:
  struct Fetch {
    std::string url;
    std::string folder;
    std::string name;
    FileItemPorts::Done done;
    FileItemPorts::Progress progress;
  };
  struct Thumbnail {
    DownloadThamnailsInfo info;
    FileItemPorts::PictureCallback done;
    bool withdrawn = false;
  };

  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    store = std::make_unique<DocDbRecord>(Path(u"_db_doc_.dat"));
    FileItemPorts ports;
    ports.chooseFolder = [this](const std::u16string&, const std::u16string& start) {
      folder_starts.push_back(start);
      return chosen_folder;
    };
    ports.documentsFolder = [this] { return Path(u"documents"); };
    ports.fetchFile = [this](const std::string& url, const std::string& folder,
                             const std::string& name, FileItemPorts::Done done,
                             FileItemPorts::Progress progress) {
      files.push_back({url, folder, name, done, progress});
    };
    ports.fetchImage = [this](const std::string& url, const std::string& folder,
                              const std::string& name, FileItemPorts::Done done) {
      images.push_back({url, folder, name, done, nullptr});
    };
    ports.findErrorBook = [this](int64_t id, FindErrorBookCallback done) {
      url_requests.push_back({id, done});
    };
    ports.addThumbnail = [this](DownloadThamnailsInfo info, FileItemPorts::PictureCallback done) {
      const size_t index = thumbnails.size();
      thumbnails.push_back({info, done});
      return std::function<void()>([this, index] { thumbnails[index].withdrawn = true; });
    };
    ports.postDelayed = [this](std::function<void()> closure, int64_t delay_us) {
      delayed.push_back({closure, delay_us});
    };
    ports.askSameName = [this](const std::u16string& name, MsgBoxCallback answer) {
      questions.push_back({name, answer});
    };
    ports.store = [this] { return store.get(); };
    SetFileItemPorts(ports);
  }

  void TearDown() override {
    Deliver();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetFileItemPorts(FileItemPorts::Real());
  }

  std::u16string Path(const std::u16string& name) const {
    return dir.path().toStdU16String() + u"/" + name;
  }
  // The helper thread's disk work is done and queued results reach the tiles. Each
  // round carries one hop from the helper thread to the tile; a download's start,
  // the longest chain, takes two.
  static void Deliver() {
    for (int round = 0; round < 3; ++round) {
      ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
      QApplication::processEvents();
    }
  }
  // Acts while the helper thread stands still, then lets its work through.
  static void WhileHelperHeld(const std::function<void()>& act) {
    ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, act));
    Deliver();
  }
  // The tile's answer once it has looked at the disk.
  static bool Checked(BaseFileItem& tile) {
    int answer = -1;
    tile.CheckDownloaded([&answer](bool downloaded) { answer = downloaded ? 1 : 0; });
    Deliver();
    EXPECT_NE(answer, -1) << "no answer";
    EXPECT_EQ(answer == 1, tile.IsDownloaded());
    return answer == 1;
  }

  QTemporaryDir dir;
  std::unique_ptr<DocDbRecord> store;
  std::u16string chosen_folder;
  std::vector<std::u16string> folder_starts;
  std::vector<Fetch> files;
  std::vector<Fetch> images;
  std::vector<std::pair<int64_t, FindErrorBookCallback>> url_requests;
  std::vector<Thumbnail> thumbnails;
  std::vector<std::pair<std::function<void()>, int64_t>> delayed;
  std::vector<std::pair<std::u16string, MsgBoxCallback>> questions;
};
