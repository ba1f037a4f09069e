#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "lesson/board/page_picture_fetch.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/paint_widget.h"
#include "platform/player/player_test_driver.h"

// A container in own view over a fresh working folder; picture fetches are only
// recorded, and every player is the test driver's.
class BoardFixture : public ::testing::Test {
protected:
  BoardFixture() {
    PlayerTestDriver::Install();
    SetPagePictureFetch([this](const std::string& url, const std::string&, const std::string&,
                               const PagePictureDone&) {
      std::lock_guard<std::mutex> lock(mutex_);
      fetched_.push_back(url);
    });
    boards_ = std::make_unique<CoursewareBoards>(
        kOwnView, true, folder_.path().toStdU16String() + u"/1700000000/");
    boards_->ResizeBoards(400, 300);
  }
  ~BoardFixture() override {
    boards_.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    SetPagePictureFetch(nullptr);
    PlayerTestDriver::Uninstall();
  }

  void AddWhite(int count) {
    for (int i = boards_->GetBoardCount(kBoardWhite, -1); i < count; ++i) {
      CoursewareBoardInfo info;
      info.index = i;
      boards_->AddBoard(info);
    }
  }
  void AddPicture(int index, int source) {
    CoursewareBoardInfo info;
    info.kind = kBoardPicture;
    info.index = index;
    info.imageUrl = "https://cdn.example.com/pic_page" + std::to_string(index) + ".png";
    info.uploadSource = source;
    boards_->AddBoard(info);
  }
  PaintWidget* Layer(int kind, int index) const {
    DrawBoard* page = boards_->GetBoardInfo(kind, index, 0).board;
    return page != nullptr ? page->StrokeLayer() : nullptr;
  }

  QTemporaryDir folder_;
  std::mutex mutex_;
  std::vector<std::string> fetched_;
  std::unique_ptr<CoursewareBoards> boards_;
};
