#pragma once

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "foundation/app_config.h"
#include "lesson/board/page_picture_fetch.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/draw_board.h"
#include "lesson/board/ui/paint_widget.h"
#include "platform/player/player_test_driver.h"
#include "tests/lesson_board_ppt/fake_presentation_view.h"

// A container in own view over a fresh working folder; picture fetches are only
// recorded, every player is the test driver's and the presentation view a fake.
class BoardFixture : public ::testing::Test {
protected:
  BoardFixture() {
    PlayerTestDriver::Install();
    SetPagePictureFetch([this](const std::string& url, const std::string&, const std::string&,
                               const PagePictureDone&) {
      std::lock_guard<std::mutex> lock(mutex_);
      fetched_.push_back(url);
    });
    AppConfig::SetHost("API_PPT_HOST", kPPTHost);
    boards_ = std::make_unique<CoursewareBoards>(
        kOwnView, true, folder_.path().toStdU16String() + u"/1700000000/", nullptr,
        [this](QWidget* parent) {
          auto view = std::make_unique<FakePresentationView>(parent);
          view_ = view.get();
          return view;
        });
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
  // A PPT courseware of the given pages under id 0, the ones held before removed.
  void AddCourseware(int pages) {
    CoursewareBoardInfo info;
    info.kind = kBoardPPTImages;
    info.coursewareId = 0;
    for (int i = 0; i < pages; ++i) {
      info.pageUrls.push_back("https://cdn.example.com/slide" + std::to_string(i) + ".png");
    }
    boards_->AddBoard(info);
  }
  // The stroke layer of a white or picture page, or of a page of the current courseware.
  PaintWidget* Layer(int kind, int index) const {
    DrawBoard* page = nullptr;
    if (kind == kBoardPicture || kind == kBoardWhite) {
      page = boards_->GetBoardInfo(kind, index, 0).board;
    } else {
      page = boards_->PPTBoards()->GetPageInfo(index).board;
    }
    return page != nullptr ? page->StrokeLayer() : nullptr;
  }

  static constexpr char kPPTHost[] = "https://courseware.example.com:8443";
  static constexpr char kDeck[] = "https://courseware.example.com:8443/h5/deck/index.html";

  QTemporaryDir folder_;
  std::mutex mutex_;
  std::vector<std::string> fetched_;
  FakePresentationView* view_ = nullptr;
  std::unique_ptr<CoursewareBoards> boards_;
};
