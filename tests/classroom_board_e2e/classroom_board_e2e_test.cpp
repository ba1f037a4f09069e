/*
 * Drives the teacher's board panel in a running class and checks the outcome mainly from the
 * students' side. The shared setup puts three students in a room, starts the class and builds a
 * board whose ports look back at the class window. A test counts how often a piece of text has
 * been heard, acts on the board, then polls until that count has grown, because texts of earlier
 * tests stay in the hub. The picture and deck tests go on to check what the board itself shows
 * afterwards.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "classroom/ui/board/left_classroom_form_ex.h"
#include "classroom/ui/board/pop_select_form_ex.h"
#include "courseware/transform_ppt.h"
#include "lesson/window/lesson_window_ports.h"
#include "tests/courseware_files/test_pdf.h"
#include "classroom_hub_test.h"

namespace {

// The board panel of a started class with three students in the room.
class ClassroomBoardE2eTest : public ClassroomHubTest {
protected:
  // A failed ASSERT in here returns from this helper alone, not from the test. The tests therefore
  // check board_ right after the call, before they use it.
  void StartClassWithBoard() {
    ASSERT_GT(EnterWithStudents(3), 0);
    window_->SlotStartCourse();
    ASSERT_TRUE(WaitUntil([this] { return window_ && window_->IsClassStarted(); }))
        << ::testing::PrintToString(panels_.calls);
    BoardPanelPorts ports;
    // Both ports read window_ at the moment they are called, so they follow the fixture's window
    // instead of a pointer copied at setup. class_started answers false once the window is gone.
    ports.window = [this]() -> QWidget* { return window_.data(); };
    ports.class_started = [this] { return window_ && window_->IsClassStarted(); };
    board_ = std::make_unique<LeftClassroomFormEx>(nullptr, ports);
    board_->HideBeforeClassOverlay();
  }

  // The board goes before the base fixture is torn down, since its ports capture this fixture and
  // reach for window_, which the base holds.
  void TearDown() override {
    board_.reset();
    ClassroomHubTest::TearDown();
  }

  // How many texts holding the piece the class students in the room heard, the
  // fewest of them (the hub keeps what earlier tests sent); -1 unless three are in.
  static int FewestHeard(const std::string& piece) {
    int present = 0;
    int fewest = -1;
    for (const Json::Value& student : ClassStudents()) {
      // A student without a room is left out of both the count and the minimum, so someone who has
      // gone cannot pull the result to 0.
      if (student["rooms"].empty()) {
        continue;
      }
      ++present;
      int heard = 0;
      for (const Json::Value& text : student["texts"]) {
        // A text counts once even if it holds the piece several times.
        heard += text.asString().find(piece) != std::string::npos ? 1 : 0;
      }
      // The -1 start value means no student yet, so the first one sets the minimum. Counts of 2, 1
      // and 3 give 2, then 1, then 1.
      fewest = fewest < 0 ? heard : std::min(fewest, heard);
    }
    return present == 3 ? fewest : -1;
  }

  std::unique_ptr<LeftClassroomFormEx> board_;
};

TEST_F(ClassroomBoardE2eTest, TheTeachersDrawingReachesEveryStudent) {
  StartClassWithBoard();
  ASSERT_TRUE(board_);
  // The second piece is op.type and op.x as set below, 2 and 0.25 joined by a colon.
  const std::vector<std::string> pieces = {"4:ff0000;", "2:0.25", "16:;", "18:;"};
  // These counts must be taken before the first board call, or a fast delivery would already be
  // part of them and the wait below would time out.
  std::vector<int> before;
  for (const std::string& piece : pieces) {
    before.push_back(FewestHeard(piece));
  }
  board_->OnPenColorChosen(2);
  DrawOpInfo op;
  op.type = 2;
  op.x = 0.25;
  op.y = 0.5;
  board_->SendDrawCommand(op);
  board_->SlotDrawUndo();
  board_->SlotDrawClean();
  // Each piece is awaited by itself, so the test proves that every piece arrives but not in which
  // order.
  for (size_t i = 0; i < pieces.size(); ++i) {
    EXPECT_TRUE(WaitUntil([&] { return FewestHeard(pieces[i]) > before[i]; }))
        << pieces[i] << " " << ToCompactJson(ClassStudents());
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
  // This prefix serves twice, to count deliveries and to find the start of the address inside a
  // text.
  const std::string store = "6:" + Service().origin() + "/qiniu-objects/PC_";
  const int before = FewestHeard(store);
  board_->AddTeachPictureTasks({path.toStdU16String()});
  ASSERT_TRUE(WaitUntil([&] { return FewestHeard(store) > before; }))
      << ToCompactJson(ClassStudents());
  // The last address the students heard is this one.
  std::string address;
  // There is no break, so later matches overwrite earlier ones and addresses left by earlier tests
  // lose out.
  for (const Json::Value& student : ClassStudents()) {
    for (const Json::Value& text : student["texts"]) {
      const std::string said = text.asString();
      const size_t at = said.find(store);
      if (at != std::string::npos) {
        // Adding 2 skips the "6:", and the length stops short of the semicolon. For "6:abc;" at is
        // 0 and the semicolon is at 5, so 5 - 0 - 2 = 3 characters, "abc", remain.
        address = said.substr(at + 2, said.find(';', at) - at - 2);
      }
    }
  }
  ASSERT_NE(address.find("_rtst_pic_page0_"), std::string::npos) << address;
  long status = 0;
  // Cutting the origin off the front leaves the path of the stored object.
  const std::string served = Control().Get(address.substr(Service().origin().size()), &status);
  EXPECT_EQ(status, 200);
  QImage stored;
  EXPECT_TRUE(stored.loadFromData(QByteArray::fromStdString(served)));
  EXPECT_EQ(stored.size(), image.size());
  // The students having the address does not show that the panel has switched to the picture, so
  // this gets its own wait.
  ASSERT_TRUE(WaitUntil(
      [this] { return board_->BoardType() == LeftClassroomFormEx::kTypePicture; }));
  EXPECT_EQ(board_->PictureList()->currentRow(), 0);
}

TEST_F(ClassroomBoardE2eTest, ALocalPdfDeckReachesTheBoardAndTheStudents) {
  StartClassWithBoard();
  ASSERT_TRUE(board_);
  QTemporaryDir folder;
  const QString pdf = WriteTestPdf(folder.filePath("lesson.pdf"), 3);
  TransformPPTPorts ports = TransformPPTPorts::Real();
  // Just the file dialog is replaced; the rest of the conversion runs with the real ports.
  ports.chooseFile = [&pdf](QString&) { return pdf.toStdU16String(); };
  TransformPPT converter(ports);
  TransformCancelFlag = false;
  // The hook holds the local converter by reference, so it must be cleared before this test
  // returns. done is copied into the completion, which may run after this lambda has ended.
  GetLessonWindowPorts().convert_local_deck = [&converter](const std::u16string& out, bool ask_first,
                                                           LessonWindowPorts::DeckDone done) {
    TransformPPTParam param;
    param.outputDir = out;
    param.askFirst = ask_first;
    param.completion = [done](bool ok, const TransformPPTInfo& info) {
      done(ok, info.fileName, info.pageUrls);
    };
    converter.Start(std::move(param));
  };
  // The piece ends inside the first page address, which leaves the rest of the name and the later
  // pages open.
  const std::string announced = "33:1,[\"" + Service().origin() + "/qiniu-objects/PC_";
  const int before = FewestHeard(announced);
  board_->SlotAddCourseware(3);
  // The result is kept instead of asserted at once, so that the hook is cleared on a timeout too.
  const bool heard = WaitUntil([&] { return FewestHeard(announced) > before; });
  GetLessonWindowPorts().convert_local_deck = nullptr;
  ASSERT_TRUE(heard) << ToCompactJson(ClassStudents());
  EXPECT_EQ(board_->CurrentCoursewareId(), 1);
  ASSERT_NE(board_->CoursewareList(1), nullptr);
  EXPECT_EQ(board_->CoursewareList(1)->count(), 3);
  EXPECT_EQ(board_->BoardType(), LeftClassroomFormEx::kTypeCourseware);
  const BaseCoursewareInfo deck = board_->CoursewarePopUp()->GetFirstCourseware();
  EXPECT_EQ(deck.name, "1");
  EXPECT_EQ(deck.title, u"lesson.pdf");
  EXPECT_EQ(deck.pages.size(), 3u);
}

}  // namespace
