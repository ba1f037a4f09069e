// The in-lesson menus, the page-list item and the peer video label.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "foundation/task_thread_ids.h"
#include "im/service/manager/vchat_manager.h"
#include "lesson/board/ui/c_vedio_label.h"
#include "lesson/board/ui/class_courseware_first_menu_form.h"
#include "lesson/board/ui/class_courseware_item_form_ex.h"
#include "lesson/board/ui/class_courseware_second_menu_form.h"
#include "lesson/board/ui/class_pen_menu_form.h"
#include "tests/support/test_task_threads.h"

namespace {

// The variable exists for its initializer, which starts the helper thread before the tests run;
// the thumbnail test needs that thread.
const bool kThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

TEST(ClassPenMenuForm, ReportsEachColourAndKeepsItsIndex) {
  ClassPenMenuForm menu(nullptr);
  EXPECT_EQ(menu.size(), QSize(112, 53));
  // Without a callback the click is ignored altogether, so the index stays at black.
  menu.ColorButton(kPenRed)->click();
  EXPECT_EQ(menu.GetPenColor(), kPenBlack) << "no callback, no change";

  std::vector<int> reported;
  menu.SetColorCallback([&](int code) { reported.push_back(code); });
  // The menu is shown so that the check below proves the click hid it; a menu never shown would
  // pass as well.
  menu.show();
  menu.ColorButton(kPenRed)->click();
  EXPECT_EQ(menu.GetPenColor(), kPenRed);
  EXPECT_FALSE(menu.isVisible());
  // click() also works on the buttons of a hidden menu, so it need not be shown again.
  menu.ColorButton(kPenBlue)->click();
  menu.ColorButton(kPenBlack)->click();
  EXPECT_EQ(reported, (std::vector<int>{kPenRed, kPenBlue, kPenBlack}));
  EXPECT_EQ(menu.GetPenColor(), kPenBlack);
}

TEST(ClassCoursewareSecondMenuForm, SizesAndButtonsByKindAndMode) {
  struct Case {
    int mode;
    int kind;
    QSize size;
    bool error_book;
    bool picture;
  };
  // Mode 1 leaves out the error book, which makes the courseware menu 38 pixels shorter, 114
  // instead of 152. The picture menu is the same in both modes.
  const Case cases[] = {
      {0, kAddMenuCourseware, {126, 152}, true, false},
      {1, kAddMenuCourseware, {126, 114}, false, false},
      {0, kAddMenuPicture, {126, 88}, false, true},
      {1, kAddMenuPicture, {126, 88}, false, true},
  };
  for (const Case& c : cases) {
    ClassCoursewareSecondMenuForm menu(c.mode, nullptr);
    menu.SetMenuKind(c.kind);
    // A button counts as visible only when its window is shown, so this must come before the
    // checks.
    menu.show();
    EXPECT_EQ(menu.size(), c.size) << c.mode << " " << c.kind;
    EXPECT_EQ(menu.Button(kAddErrorBook)->isVisible(), c.error_book);
    EXPECT_EQ(menu.Button(kAddLocalPicture)->isVisible(), c.picture);
    EXPECT_EQ(menu.Button(kAddCoursewareLibrary)->isVisible(), !c.picture);
    // 7 is neither of the two kinds, and the menu keeps the size of the last valid one.
    menu.SetMenuKind(7);
    EXPECT_EQ(menu.size(), c.size) << "another kind changes nothing";
  }
}

TEST(ClassCoursewareFirstMenuForm, EmitsEveryActionCode) {
  // Declared before the menu, so it is destroyed after it.
  QWidget owner;
  ClassCoursewareFirstMenuForm menu(0, &owner);
  EXPECT_EQ(menu.size(), QSize(126, 128));
  QSignalSpy spy(&menu, &ClassCoursewareFirstMenuForm::SignalAddCourseware);
  menu.WhiteBoardButton()->click();
  ClassCoursewareSecondMenuForm* second = menu.SecondMenu();
  // The second menu belongs to the owner and not to the first menu, yet its clicks come out
  // through the first menu's signal, as the spy shows.
  EXPECT_EQ(second->parent(), &owner);
  for (int action : {kAddLocalPicture, kAddScreenshot, kAddCoursewareLibrary, kAddLocalPPT,
                     kAddVideo, kAddErrorBook}) {
    second->Button(action)->click();
  }
  std::vector<int> codes;
  for (const QList<QVariant>& args : spy) {
    codes.push_back(args.at(0).toInt());
  }
  // The white board button was clicked first and gives 5; the six second-level buttons follow in
  // loop order, with the error book as 6.
  EXPECT_EQ(codes, (std::vector<int>{5, 0, 1, 2, 3, 4, 6}));
}

TEST(ClassCoursewareFirstMenuForm, OpensTheSecondLevelAndMarksItsButton) {
  ClassCoursewareFirstMenuForm menu(1, nullptr);
  menu.show();
  menu.CoursewareButton()->click();
  ClassCoursewareSecondMenuForm* second = menu.SecondMenu();
  EXPECT_TRUE(second->isVisible());
  EXPECT_EQ(second->size(), QSize(126, 114));
  // The mark is carried by the object name: it ends in 3 for the button whose second level is open
  // and in 2 for the other.
  EXPECT_EQ(menu.CoursewareButton()->objectName(), "btn_class_courseware_menu_3");
  EXPECT_EQ(menu.PictureButton()->objectName(), "btn_class_courseware_menu_2");

  // Sending the event by hand stands for the pointer moving onto a button, which switches the open
  // second level without a click.
  QEvent enter(QEvent::Enter);
  QCoreApplication::sendEvent(menu.PictureButton(), &enter);
  EXPECT_EQ(second->size(), QSize(126, 88));
  EXPECT_EQ(menu.PictureButton()->objectName(), "btn_class_courseware_menu_3");
  EXPECT_EQ(menu.CoursewareButton()->objectName(), "btn_class_courseware_menu_2");

  // The white board has no second level, so entering its button closes the open one and clears the
  // mark.
  QCoreApplication::sendEvent(menu.WhiteBoardButton(), &enter);
  EXPECT_FALSE(second->isVisible());
  EXPECT_EQ(menu.PictureButton()->objectName(), "btn_class_courseware_menu_2");
}

TEST(ClassCoursewareItemFormEx, PageNumberThumbnailAndFirstFileOnly) {
  ClassCoursewareItemFormEx item(nullptr);
  EXPECT_EQ(item.size(), QSize(123, 85));
  QImage null_image;
  // A null image sets no picture but still sets the number. Pages count from 0 and labels from 1,
  // so page 0 reads "1".
  item.SetThumbnail(0, null_image);
  EXPECT_EQ(item.PageLabel()->text(), "1");
  EXPECT_TRUE(item.ThumbnailLabel()->pixmap(Qt::ReturnByValue).isNull());
  QImage page(400, 300, QImage::Format_RGB32);
  page.fill(Qt::red);
  item.SetThumbnail(2, page);
  // The image is passed by reference and replaced: 400 x 300 scaled to a width of 92 gives a
  // height of 69.
  EXPECT_EQ(page.size(), QSize(92, 69)) << "the scaled copy goes back";
  EXPECT_EQ(item.PageLabel()->text(), "3");

  QTemporaryDir dir;
  const QString first = dir.filePath("a.png");
  const QString second = dir.filePath("b.png");
  QImage(10, 10, QImage::Format_RGB32).save(first);
  QImage(20, 20, QImage::Format_RGB32).save(second);
  ClassCoursewareItemFormEx from_file(nullptr);
  // With the helper thread held the picture cannot arrive, even though events are processed. A
  // read on the calling thread would have set it by then and failed the check.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    from_file.SetThumbnailFromFile(4, first.toStdU16String());
    from_file.SetThumbnailFromFile(5, second.toStdU16String());
    QCoreApplication::processEvents();
    EXPECT_TRUE(from_file.ThumbnailLabel()->pixmap(Qt::ReturnByValue).isNull())
        << "the picture is read off the GUI thread";
  }));
  // The second call was ignored: the item keeps index 4 and its label 5.
  EXPECT_EQ(from_file.PageIndex(), 4);
  EXPECT_EQ(from_file.PageLabel()->text(), "5");
  // First the helper thread has to finish its read, then the events bring the result to this
  // thread; both steps are needed before the label has a picture.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  // The file is 10 x 10, so the picture is stretched to the full 92 x 69 and does not keep its
  // proportions.
  EXPECT_EQ(from_file.ThumbnailLabel()->pixmap(Qt::ReturnByValue).size(), QSize(92, 69));

  ClassCoursewareItemFormEx missing(nullptr);
  missing.SetThumbnailFromFile(1, dir.filePath("none.png").toStdU16String());
  // The item was already taken by the missing file, so this existing picture is not loaded either.
  missing.SetThumbnailFromFile(2, first.toStdU16String());
  EXPECT_EQ(missing.PageLabel()->text(), "2") << "a missing file still fills the item";
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  EXPECT_TRUE(missing.ThumbnailLabel()->pixmap(Qt::ReturnByValue).isNull());

  item.SetPlayState(true);
  EXPECT_EQ(item.StateLabel()->text(), "放映中");
  // Setting the state changes the text only; the label stays hidden.
  EXPECT_TRUE(item.StateLabel()->isHidden());
  item.SetPlayState(false);
  EXPECT_EQ(item.StateLabel()->text(), "未放映");
  item.SetVideoTotalTime(u"01:02:03");
  // The item was never shown, so isVisible would be false in any case; isHidden tells whether the
  // label itself was hidden.
  EXPECT_FALSE(item.TimeLabel()->isHidden());
  EXPECT_EQ(item.TimeLabel()->text(), "01:02:03");
}

// A fresh peer frame of 320 x 240 in the process's frame store.
void AddPeerFrame(const std::string& account) {
  const int width = 320;
  const int height = 240;
  // An I420 frame takes one and a half bytes a pixel, 115200 for 320 x 240.
  std::vector<char> frame(nim_comp::VideoFrameStore::I420Size(width, height), 100);
  // The account is put into the JSON text unescaped, so it must have no quotes or backslashes;
  // FreshAccount gives none.
  nim_comp::VChatManager::GetInstance()->GetVideoFrameStore().AddVideoFrame(
      false, frame.data(), frame.size(), width, height, "{\"account\":\"" + account + "\"}");
}

// The store is the process's own: every run takes an account it has not seen.
std::string FreshAccount() {
  // The counter lives as long as the process, so repeated runs get new names too: peer_1, peer_2
  // and so on.
  static int runs = 0;
  return "peer_" + std::to_string(++runs);
}

bool HasPicture(const CVedioLabel& label) {
  return !label.pixmap(Qt::ReturnByValue).isNull();
}

TEST(CVedioLabel, AsksTheStoreForAnEvenSizeAndKeepsItsPictureOtherwise) {
  CVedioLabel label(nullptr);
  // The odd width is the point: 167 becomes 166 in the picture, while the even height of 120 is
  // kept.
  label.resize(167, 120);
  const std::string account = FreshAccount();
  label.StartPaintVideo(account);
  EXPECT_TRUE(label.IsPainting());
  // The slot is called directly, so the test needs no event loop to get a repaint.
  label.SlotOnPaintVideoImage();
  EXPECT_FALSE(HasPicture(label)) << "no frame yet";
  AddPeerFrame(account);
  label.SlotOnPaintVideoImage();
  ASSERT_TRUE(HasPicture(label));
  EXPECT_EQ(label.pixmap(Qt::ReturnByValue).size(), QSize(166, 120));
  label.StopPaintVideo();
  EXPECT_FALSE(label.IsPainting());
}

TEST(CVedioLabel, SkipsALabelWithoutArea) {
  // The last size has an area, but rounding 1 down to an even number leaves 0.
  for (const QSize& size : {QSize(0, 0), QSize(0, 120), QSize(167, 0), QSize(1, 1)}) {
    CVedioLabel label(nullptr);
    label.resize(size);
    const std::string account = FreshAccount();
    label.StartPaintVideo(account);
    // A frame is waiting in each case, so only the size can be why no picture appears.
    AddPeerFrame(account);
    label.SlotOnPaintVideoImage();
    EXPECT_FALSE(HasPicture(label)) << size.width() << "x" << size.height();
  }
}

}  // namespace
