#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "classroom/ui/board/left_classroom_form_ex.h"
#include "classroom_road_fixture.h"

namespace {

// The board panel of a started class with three students in the room.
class ClassroomBoardE2eTest : public ClassroomRoadE2eTest {
protected:
  void StartClassWithBoard() {
    ASSERT_GT(EnterWithThreeStudents(), 0);
    window_->SlotStartCourse();
    ASSERT_TRUE(WaitUntil([this] { return window_ && window_->IsClassStarted(); }))
        << ::testing::PrintToString(panels_.calls);
    BoardPanelPorts ports;
    ports.window = [this]() -> QWidget* { return window_.data(); };
    ports.class_started = [this] { return window_ && window_->IsClassStarted(); };
    board_ = std::make_unique<LeftClassroomFormEx>(nullptr, ports);
    board_->HideBeforeClassOverlay();
  }

  void TearDown() override {
    board_.reset();
    ClassroomRoadE2eTest::TearDown();
  }

  // Whether every class student in a room heard a text holding the piece.
  static bool EveryStudentHeard(const std::string& piece) {
    int present = 0;
    for (const Json::Value& student : ClassStudents()) {
      if (student["rooms"].empty()) {
        continue;
      }
      ++present;
      bool heard = false;
      for (const Json::Value& text : student["texts"]) {
        heard = heard || text.asString().find(piece) != std::string::npos;
      }
      if (!heard) {
        return false;
      }
    }
    return present == 3;
  }

  std::unique_ptr<LeftClassroomFormEx> board_;
};

TEST_F(ClassroomBoardE2eTest, TheTeachersDrawingReachesEveryStudent) {
  StartClassWithBoard();
  ASSERT_TRUE(board_);
  board_->OnPenColorChosen(2);
  DrawOpInfo op;
  op.type = 2;
  op.x = 0.25;
  op.y = 0.5;
  board_->SendDrawCommand(op);
  board_->SlotDrawUndo();
  board_->SlotDrawClean();
  for (const char* piece : {"4:ff0000;", "2:0.25", "16:;", "18:;"}) {
    EXPECT_TRUE(WaitUntil([piece] { return EveryStudentHeard(piece); }))
        << piece << " " << ToCompactJson(ClassStudents());
  }
}

TEST_F(ClassroomBoardE2eTest, APictureLandsInTheCloudStoreAndCommandSixCarriesIt) {
  StartClassWithBoard();
  ASSERT_TRUE(board_);
  QTemporaryDir folder;
  QImage image(80, 60, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  const QString path = folder.filePath("board.png");
  ASSERT_TRUE(image.save(path));
  board_->AddTeachPictureTasks({path.toStdU16String()});
  const std::string store = "6:" + Service().origin() + "/qiniu-objects/PC_";
  ASSERT_TRUE(WaitUntil([&] { return EveryStudentHeard(store); })) << ToCompactJson(ClassStudents());
  std::string address;
  for (const Json::Value& student : ClassStudents()) {
    for (const Json::Value& text : student["texts"]) {
      const std::string said = text.asString();
      const size_t at = said.find(store);
      if (at != std::string::npos) {
        address = said.substr(at + 2, said.find(';', at) - at - 2);
      }
    }
  }
  ASSERT_NE(address.find("_rtst_pic_page0_"), std::string::npos) << address;
  long status = 0;
  const std::string served = Control().Get(address.substr(Service().origin().size()), &status);
  EXPECT_EQ(status, 200);
  QImage stored;
  EXPECT_TRUE(stored.loadFromData(QByteArray::fromStdString(served)));
  EXPECT_EQ(stored.size(), image.size());
  ASSERT_TRUE(WaitUntil([this] { return board_->PictureList()->currentRow() == 0; }));
  EXPECT_EQ(board_->BoardType(), LeftClassroomFormEx::kTypePicture);
}

}  // namespace
