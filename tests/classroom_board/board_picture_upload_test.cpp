/*
 * Drives the picture uploader through fake ports: a fixed clock, a token request and a cloud store
 * that answer inside the call. A batch therefore runs from Start to its batch report before Start
 * returns, and the tests read the recorded progress, results and failure counts straight
 * afterwards. The last test keeps the store's answer back instead, to check who owns the uploader
 * while a step waits.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "classroom/ui/board/board_picture_upload.h"

namespace {

// An uploader whose cloud store fails the paths it is told to and answers at once.
struct UploadFixture {
  UploadFixture() {
    BoardPictureUpload::Ports ports;
    ports.now_ms = [] { return int64_t{1700000000123}; };
    ports.request_token = [this](const std::string& name, ClassroomDataUpload::TokenDone done) {
      names.push_back(name);
      done(!token_fails, "https://store.example/", "token");
    };
    ports.upload = [this](const std::string& key, const std::u16string& path, const std::string&,
                          const std::string& base_url, ClassroomDataUpload::UploadDone done) {
      // A path listed in failing gets no address; the others get the base address followed by the
      // key, so the picture's name can be read back from the result.
      const bool ok = failing.count(path) == 0;
      done(ok, ok ? base_url + key : std::string());
    };
    upload = std::make_shared<BoardPictureUpload>(
        ports, [this](double percent) { progress.push_back(percent); },
        [this](std::vector<BoardPictureUpload::Result> results, int failed) {
          batches.push_back(std::move(results));
          failures.push_back(failed);
        });
  }

  std::shared_ptr<BoardPictureUpload> upload;
  std::set<std::u16string> failing;
  bool token_fails = false;
  std::vector<std::string> names;
  std::vector<double> progress;
  std::vector<std::vector<BoardPictureUpload::Result>> batches;
  std::vector<int> failures;
};

TEST(BoardPictureUpload, NamesAndPagesOfAddresses) {
  EXPECT_EQ(BoardPictureUpload::PictureName("0123456789ab", 3, 1700000000123),
            "PC_0123456789ab_rtst_pic_page3_1700000000123");
  // The number after the first "_page" counts: a_page7_page3 gives 7, and a_pagex_page3 gives 0
  // because no digit follows the first one. No marker, no number or an empty address also gives 0.
  const std::vector<std::pair<std::string, int>> addresses = {
      {"https://s.example/PC_x_rtst_pic_page12_1700", 12},
      {"https://s.example/PC_x_rtst_pic_page0_17", 0},
      {"https://s.example/plain.png", 0},
      {"https://s.example/a_page", 0},
      {"https://s.example/a_pagex_page3", 0},
      {"https://s.example/a_page7_page3", 7},
      {"", 0},
  };
  for (const auto& address : addresses) {
    EXPECT_EQ(BoardPictureUpload::PageOfAddress(address.first), address.second) << address.first;
  }
}

TEST(BoardPictureUpload, ABatchOfFourMovesInQuartersAndReportsByValue) {
  UploadFixture f;
  f.upload->Start({u"/a.png", u"/b.png", u"/c.png", u"/d.png"}, "0123456789ab");
  EXPECT_EQ(f.progress, (std::vector<double>{25, 50, 75, 100}));
  ASSERT_EQ(f.batches.size(), 1u);
  ASSERT_EQ(f.batches[0].size(), 4u);
  // The third picture carries number 2, since numbering starts at 0.
  EXPECT_EQ(f.batches[0][2].url, "https://store.example/PC_0123456789ab_rtst_pic_page2_1700000000123");
  EXPECT_EQ(f.batches[0][2].filePath, u"/c.png");
  EXPECT_EQ(f.failures[0], 0);
  EXPECT_FALSE(f.upload->IsBusy());
}

// A failed picture uses no number; numbers go on across batches.
TEST(BoardPictureUpload, NumbersSkipFailuresAndGoOnAcrossBatches) {
  UploadFixture f;
  f.failing = {u"/b.png"};
  f.upload->Start({u"/a.png", u"/b.png", u"/c.png"}, "id");
  ASSERT_EQ(f.batches.size(), 1u);
  ASSERT_EQ(f.batches[0].size(), 2u);
  EXPECT_EQ(BoardPictureUpload::PageOfAddress(f.batches[0][1].url), 1);
  EXPECT_EQ(f.batches[0][1].filePath, u"/c.png");
  EXPECT_EQ(f.failures[0], 1);
  // A failed picture still moves the progress on, so the batch ends at 100.
  EXPECT_DOUBLE_EQ(f.progress.back(), 100.0);
  f.upload->Start({u"/d.png"}, "id");
  ASSERT_EQ(f.batches.size(), 2u);
  EXPECT_EQ(BoardPictureUpload::PageOfAddress(f.batches[1][0].url), 2);
  EXPECT_EQ(f.upload->UploadedCount(), 3);
}

TEST(BoardPictureUpload, RefusedTokensAndEmptyBatches) {
  UploadFixture f;
  f.token_fails = true;
  // The last argument is a count of failures known before the start: 1 plus the two refused tokens
  // makes the 3 reported.
  f.upload->Start({u"/a.png", u"/b.png"}, "id", 1);
  ASSERT_EQ(f.batches.size(), 1u);
  EXPECT_TRUE(f.batches[0].empty());
  EXPECT_EQ(f.failures[0], 3);
  EXPECT_EQ(f.upload->UploadedCount(), 0);
  // An empty batch reports nothing, whereas Finish sends an empty batch with the failure count it
  // is given.
  f.upload->Start({}, "id");
  EXPECT_EQ(f.batches.size(), 1u);
  f.upload->Finish(2);
  ASSERT_EQ(f.batches.size(), 2u);
  EXPECT_EQ(f.failures[1], 2);
}

// The uploader outlives its owner while a step is in flight.
TEST(BoardPictureUpload, AStepInFlightKeepsTheUploaderAlive) {
  ClassroomDataUpload::UploadDone pending;
  std::vector<int> reports;
  BoardPictureUpload::Ports ports;
  ports.now_ms = [] { return int64_t{1}; };
  ports.request_token = [](const std::string&, ClassroomDataUpload::TokenDone done) {
    done(true, "https://store.example/", "token");
  };
  ports.upload = [&pending](const std::string&, const std::u16string&, const std::string&,
                            const std::string&, ClassroomDataUpload::UploadDone done) {
    pending = std::move(done);
  };
  auto upload = std::make_shared<BoardPictureUpload>(
      ports, [](double) {},
      [&reports](std::vector<BoardPictureUpload::Result> results, int) {
        reports.push_back(static_cast<int>(results.size()));
      });
  upload->Start({u"/a.png"}, "id");
  std::weak_ptr<BoardPictureUpload> alive = upload;
  // The test gives up its reference here; what still owns the uploader is the callback held in
  // pending.
  upload.reset();
  EXPECT_FALSE(alive.expired());
  pending(true, "https://store.example/x_page0_1");
  // Dropping the callback releases the last reference, which shows that the uploader is not kept
  // alive by a cycle.
  pending = nullptr;
  EXPECT_TRUE(alive.expired());
  EXPECT_EQ(reports, std::vector<int>{1});
}

}  // namespace
