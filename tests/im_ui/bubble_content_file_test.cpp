/*
 * Drives the file bubble through its download, open and upload states with the network, desktop
 * and clock replaced by recorded callbacks. FakeWorld gives the form a fetch that only stores its
 * arguments, so a test decides when, and on which thread, the stored progress and done callbacks
 * run. Opened targets are collected, and the time moves only when a test sets it. A click on a
 * file that is on disk looks it up on the helper thread first, so clicks are followed by a flush
 * of that thread and then of the GUI events. Plain tests cover the static helpers for sizes, local
 * names and open targets.
 */
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "im/ui/bubble/contents/file_bubble_form.h"
#include "shell/startup/meta_type_list.h"
#include "tests/im_service/im_test_threads.h"
#include "tests/im_ui/bubble_content_fixtures.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

// The download, the desktop and the clock as the test plays them.
struct FakeWorld {
  struct Fetch {
    std::string url;
    std::string folder;
    std::string name;
    FileBubbleServices::Done done;
    FileBubbleServices::Progress progress;
  };

  // The callbacks capture this, so the FakeWorld must outlive the forms that hold them. In the
  // fixture it is a member, while the forms are locals of the test body and go first.
  FileBubbleServices Services() {
    FileBubbleServices services;
    services.fetch = [this](const std::string& url, const std::string& folder,
                            const std::string& name, const FileBubbleServices::Done& done,
                            const FileBubbleServices::Progress& progress) {
      // Nothing is reported back here: the download counts as running until the test calls the
      // stored done. A later push_back may move the entries, so a reference to one holds only
      // until the next fetch.
      fetches.push_back({url, folder, name, done, progress});
    };
    services.open = [this](const QString& target) { opened.push_back(target.toStdU16String()); };
    services.now_ms = [this] { return now_ms; };
    return services;
  }

  std::vector<Fetch> fetches;
  std::vector<std::u16string> opened;
  // Milliseconds. The upload tests set it to land inside or just past the one-second gap between
  // shown reports.
  int64_t now_ms = 100000;
};

// The record has no local path and no running transfer, so a form made from it starts as not
// downloaded. Tests change single fields to reach the other states.
FileBubbleInfo ReceivedFile(const std::string& name = "notes.pdf") {
  FileBubbleInfo info;
  info.SetDisplayName(name);
  info.SetExtension(".pdf");
  info.SetFileSize(2048);
  info.SetUrl("https://files.example/abc");
  info.SetSessionId("student_3");
  info.SetDirection(kBubbleReceived);
  return info;
}

class FileBubbleTest : public ::testing::Test {
protected:
  std::unique_ptr<FileBubbleForm> Make(const FileBubbleInfo& info) {
    auto form = std::make_unique<FileBubbleForm>(info);
    // Services are replaced before anything is clicked, so the form's fetch and open go to world_
    // instead of the network and the desktop.
    form->SetServices(world_.Services());
    return form;
  }
  // An own file being sent, whose upload reports go through the holder.
  std::unique_ptr<FileBubbleForm> MakeUploading(UploadProgressHolder* holder) {
    FileBubbleInfo info = ReceivedFile();
    info.SetDirection(kBubbleOwn);
    info.transfer_state = kFileTransferSending;
    // The record carries only a pointer. By the time Make returns, the form has put its report
    // function into the holder, and the test calls the holder as the sender would.
    info.upload_progress = holder;
    return Make(info);
  }

  // A left click, and the look-up of the file it may start on the helper thread.
  static void Click(FileBubbleForm* form) {
    PressMouse(form, Qt::LeftButton);
    // The order matters: the flush lets the look-up finish on the helper thread, then
    // processEvents delivers its answer to the form. A failed ASSERT here leaves only Click, not
    // the calling test.
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }

  // The QFile is closed when the function returns, so the content is on disk before the caller
  // hands the path to a bubble that will look for it.
  std::string WriteFile(const char* name) {
    const QString path = folder_.filePath(QString::fromLatin1(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("data");
    return path.toStdString();
  }

  FakeWorld world_;
  QTemporaryDir folder_;
};

TEST(FileBubbleTextTest, SizesAreWholeUnits) {
  // A unit changes only above 1024, and the division drops the remainder. 1024 stays in bytes, and
  // 1025 / 1024 gives 1kb. 1048576 is exactly 1024kb, while 1049600 is 1025kb and so becomes 1MB.
  // There is no larger unit: 5 GiB reads 5 * 1024 = 5120MB.
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0B"},           {1024, "1024B"},  {1025, "1kb"},
      {1048576, "1024kb"}, {1049600, "1MB"}, {5LL << 30, "5120MB"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(FileBubbleForm::SizeText(bytes), text) << bytes;
  }
}

TEST(FileBubbleTextTest, OutsideNamesBecomeOneFileNameInTheDownloadFolder) {
  // Slash and backslash both separate, and the part after the last one is kept. Control characters
  // are dropped, including 0x7f, but the UTF-8 bytes of a Chinese name stay. A rest that is empty
  // or ".." gives an empty name, so nothing can point at the folder itself or its parent.
  const std::pair<std::string, std::string> cases[] = {
      {"report.docx", "report.docx"},
      {"../x", "x"},
      {"..\\..\\evil.exe", "evil.exe"},
      {"/etc/passwd", "passwd"},
      {"a\nb\tc\x7f.txt", "abc.txt"},
      {"dir/..", ""},
      {"..", ""},
      {"folder/", ""},
      {"\x01\x02", ""},
      {"数学作业.pdf", "数学作业.pdf"},
  };
  for (const auto& [display, local] : cases) {
    EXPECT_EQ(FileBubbleForm::LocalFileName(display), local) << display;
  }
}

TEST(FileBubbleTextTest, TheIconFollowsTheExactExtension) {
  // The match includes the dot and the case: ".ZIP" and "zip" both fall back to the common icon,
  // as does an empty extension.
  const std::pair<const char*, const char*> cases[] = {
      {".zip", "lb_icon_zip"},        {".pdf", "lb_icon_pdf"},     {".ZIP", "lb_icon_common_file"},
      {"zip", "lb_icon_common_file"}, {"", "lb_icon_common_file"},
  };
  for (const auto& [extension, icon] : cases) {
    FileBubbleInfo info = ReceivedFile();
    info.SetExtension(extension);
    FileBubbleForm form(info);
    EXPECT_EQ(form.IconLabel()->objectName(), icon) << extension;
  }
}

TEST(FileBubbleTextTest, NamesAreShownPlainWithoutControlCharactersAndElided) {
  FileBubbleForm markup(ReceivedFile("<b>x</b>\n.txt"));
  EXPECT_EQ(markup.TitleLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(markup.TitleLabel()->text(), "<b>x</b>.txt");
  FileBubbleForm long_name(ReceivedFile(std::string(500, 'n') + ".txt"));
  // 0x2026 is the ellipsis that eliding puts at the end. The 500-letter name must not widen the
  // bubble, which the size check below confirms.
  EXPECT_TRUE(long_name.TitleLabel()->text().endsWith(QChar(0x2026)));
  EXPECT_EQ(long_name.size(), QSize(240, 102));
}

TEST_F(FileBubbleTest, TheFirstStateFollowsTheRecord) {
  FileBubbleInfo on_disk = ReceivedFile();
  on_disk.SetLocalPath(u"/tmp/file.pdf");
  FileBubbleInfo sending = ReceivedFile();
  // Only the transfer state is changed. The direction is still received, so this row shows that
  // the state alone selects uploading.
  sending.transfer_state = kFileTransferSending;
  struct Case {
    const char* name;
    FileBubbleInfo info;
    int state;
    QString text;
    bool button;
  };
  // The button belongs to the first row alone, as nothing is left to download in the others. The
  // progress frame stays hidden in every row, even while uploading, because no report has arrived
  // yet.
  const Case cases[] = {
      {"received", ReceivedFile(), FileBubbleForm::kNotDownloaded, "下载", true},
      {"on disk", on_disk, FileBubbleForm::kOnDisk, "点击打开文件", false},
      {"sending", sending, FileBubbleForm::kUploading, "正在上传", false},
  };
  for (const Case& c : cases) {
    auto form = Make(c.info);
    EXPECT_EQ(form->GetState(), c.state) << c.name;
    EXPECT_EQ(form->DownloadLabel()->text(), c.text) << c.name;
    EXPECT_EQ(!form->DownloadButton()->isHidden(), c.button) << c.name;
    EXPECT_TRUE(form->ProgressFrame()->isHidden()) << c.name;
  }
}

TEST_F(FileBubbleTest, ADownloadSavesUnderTheBaseNameAndOpensTheFile) {
  auto form = Make(ReceivedFile("../../escape.pdf"));
  Click(form.get());
  ASSERT_EQ(world_.fetches.size(), 1u);
  // A reference into the vector, valid here because the second click must not add another entry.
  const FakeWorld::Fetch& fetch = world_.fetches[0];
  EXPECT_EQ(fetch.url, "https://files.example/abc");
  EXPECT_EQ(fetch.name, "escape.pdf");
  EXPECT_NE(fetch.folder.find("student_3/file/"), std::string::npos) << fetch.folder;
  // The fetch makes the folder on its own thread; the click touches no disk.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(fetch.folder)));
  EXPECT_EQ(form->GetState(), FileBubbleForm::kDownloading);
  EXPECT_EQ(form->DownloadLabel()->text(), QObject::tr("FILE_BUBBLE_LB_DOWNLOAD_1"));

  // Clicks while the download runs start nothing.
  Click(form.get());
  EXPECT_EQ(world_.fetches.size(), 1u);

  // The file has to exist: the click further down looks it up before it opens anything, and a
  // missing file would send the bubble back to not downloaded.
  const std::string path = WriteFile("escape.pdf");
  fetch.done(path);
  EXPECT_EQ(form->GetState(), FileBubbleForm::kOnDisk);
  EXPECT_EQ(form->LocalPath(), QString::fromStdString(path).toStdU16String());
  // The right button must not open the file, even though it is now on disk.
  PressMouse(form.get(), Qt::RightButton);
  EXPECT_TRUE(world_.opened.empty());
  Click(form.get());
  ASSERT_EQ(world_.opened.size(), 1u);
  EXPECT_EQ(world_.opened[0], form->LocalPath());
}

// A failed download used to end in "open file" with an empty path.
TEST_F(FileBubbleTest, AFailedDownloadOffersTheDownloadAgainWithAToast) {
  auto form = Make(ReceivedFile());
  // Made before the click, because its constructor resets the toast text. Made later, it would
  // wipe out the message the test wants to read.
  ToastWatch toast;
  form->DownloadButton()->click();
  ASSERT_EQ(world_.fetches.size(), 1u);
  // An empty path is how the fetch reports failure. It is called on the GUI thread, so the state
  // can be checked right after without a flush.
  world_.fetches[0].done("");
  EXPECT_EQ(form->GetState(), FileBubbleForm::kNotDownloaded);
  EXPECT_EQ(form->DownloadLabel()->text(), "下载");
  EXPECT_FALSE(form->DownloadButton()->isHidden());
  EXPECT_TRUE(form->LocalPath().empty());
  EXPECT_EQ(toast.Text(), "文件下载失败");
  // The click on the bubble must act as a new download: the fetch count goes from one to two and
  // nothing is opened.
  Click(form.get());
  EXPECT_TRUE(world_.opened.empty());
  EXPECT_EQ(world_.fetches.size(), 2u);
}

TEST_F(FileBubbleTest, AFileThatWentAwayOffersTheDownloadAgain) {
  FileBubbleInfo info = ReceivedFile();
  // The path is never written to disk. The form believes the record and starts as on disk; the
  // loss shows only when a click looks the file up.
  info.SetLocalPath(folder_.filePath("gone.pdf").toStdU16String());
  auto form = Make(info);
  // The file is looked up on the helper thread, not while the click waits.
  ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
    PressMouse(form.get(), Qt::LeftButton);
    QCoreApplication::processEvents();
    // While the helper thread is held no answer can exist, so the state must still be the old one.
    // A look-up done inside the click would have changed it already.
    EXPECT_EQ(form->GetState(), FileBubbleForm::kOnDisk);
  }));
  // Now the released thread runs the look-up, and the events after it carry the result back to the
  // form.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  EXPECT_TRUE(world_.opened.empty());
  EXPECT_EQ(form->GetState(), FileBubbleForm::kNotDownloaded);
}

TEST_F(FileBubbleTest, DownloadProgressShowsEveryTenthReportAndFullIsNotYetOnDisk) {
  auto form = Make(ReceivedFile());
  Click(form.get());
  const FakeWorld::Fetch& fetch = world_.fetches.at(0);
  // Nine reports are swallowed and the tenth is shown. The last two arguments are the total and
  // the received bytes, so the tenth, 400 of 1000, sets the bar to 40 and reveals the frame.
  for (int i = 1; i <= 9; ++i) {
    fetch.progress(0, 0, 1000, i * 10);
  }
  EXPECT_TRUE(form->ProgressFrame()->isHidden());
  fetch.progress(0, 0, 1000, 400);
  EXPECT_FALSE(form->ProgressFrame()->isHidden());
  EXPECT_EQ(form->ProgressBar()->value(), 40);
  EXPECT_EQ(form->GetState(), FileBubbleForm::kDownloading);
  // Ten more, so that the last one is due to be shown. A total of zero gives no percentage, and
  // the bar must keep its 40.
  for (int i = 0; i < 10; ++i) {
    fetch.progress(0, 0, 0, 0);
  }
  EXPECT_EQ(form->ProgressBar()->value(), 40);
  // All received is not yet a file on disk: a click opens nothing until the
  // download reports its path.
  for (int i = 0; i < 10; ++i) {
    fetch.progress(0, 0, 1000, 1000);
  }
  EXPECT_EQ(form->ProgressBar()->value(), 100);
  EXPECT_EQ(form->GetState(), FileBubbleForm::kDownloading);
  EXPECT_EQ(form->DownloadLabel()->text(), QObject::tr("FILE_BUBBLE_LB_DOWNLOAD_1"));
  // At 100 percent the state is still downloading, so this click neither opens the file nor starts
  // a second fetch.
  Click(form.get());
  EXPECT_TRUE(world_.opened.empty());
  EXPECT_EQ(world_.fetches.size(), 1u);
  const std::string path = WriteFile("notes.pdf");
  world_.fetches.at(0).done(path);
  EXPECT_EQ(form->GetState(), FileBubbleForm::kOnDisk);
  Click(form.get());
  EXPECT_EQ(world_.opened.size(), 1u);
}

// The fetcher reports on the UI-helper thread; the widgets change on the GUI thread.
TEST_F(FileBubbleTest, ReportsFromTheTaskThreadReachTheBubbleOnTheGuiThread) {
  // Qt can queue a signal to another thread only if its argument types are registered, so this
  // comes before the first report from the helper thread.
  RegisterMetaTypes();
  auto form = Make(ReceivedFile());
  Click(form.get());
  // A copy, so that the helper thread uses its own callbacks and does not read world_.fetches.
  const FakeWorld::Fetch fetch = world_.fetches.at(0);
  ASSERT_TRUE(RunOnUiHelper([&fetch] {
    // Ten calls are needed because only the tenth is shown: 50 of 200 gives the 25 awaited below.
    for (int i = 0; i < 10; ++i) {
      fetch.progress(0, 0, 200, 50);
    }
  }));
  // The bar changes once the GUI thread handles the queued report, so the test waits instead of
  // checking at once.
  ASSERT_TRUE(WaitUntil([&form] { return form->ProgressBar()->value() == 25; }));
  const std::string path = WriteFile("threaded.pdf");
  ASSERT_TRUE(RunOnUiHelper([&fetch, path] { fetch.done(path); }));
  ASSERT_TRUE(WaitUntil([&form] { return form->GetState() == FileBubbleForm::kOnDisk; }));
  EXPECT_EQ(form->LocalPath(), QString::fromStdString(path).toStdU16String());
}

TEST_F(FileBubbleTest, UploadReportsPassAtMostOncePerSecond) {
  UploadProgressHolder holder;
  auto form = MakeUploading(&holder);
  ASSERT_TRUE(holder);
  struct Report {
    int64_t at_ms;
    int64_t sent;
    int shown_percent;
  };
  // The gap is measured from the last report shown, not the last one made. The report at 100999
  // comes 999 ms after the first and is dropped. The one at 101000 is exactly 1000 ms after it and
  // passes. The one at 101500 is dropped, and 102000 is again 1000 ms after the last shown.
  const Report reports[] = {
      {100000, 10, 10}, {100999, 20, 10}, {101000, 30, 30}, {101500, 40, 30}, {102000, 50, 50},
  };
  for (const Report& report : reports) {
    world_.now_ms = report.at_ms;
    holder(report.sent, 100);
    // The report is posted even when it is made on the GUI thread. Sending the pending MetaCall
    // events delivers it now, without running an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    EXPECT_EQ(form->ProgressBar()->value(), report.shown_percent) << report.at_ms;
    EXPECT_EQ(form->GetState(), FileBubbleForm::kUploading);
  }
  holder(60, 0);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  EXPECT_EQ(form->ProgressBar()->value(), 50);
  // State 1 ends the upload: the bubble turns to on disk without a done callback.
  form->SetSendState(1);
  EXPECT_EQ(form->GetState(), FileBubbleForm::kOnDisk);
  form.reset();
  // The holder outlives the bubble, and the sender may still call it. There is nothing to compare
  // here: the call and the events after it must simply leave the deleted form alone.
  holder(70, 100);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
}

// The upload reports on the IM thread; the bubble hears of it on the GUI thread,
// where it may be deleted meanwhile.
TEST_F(FileBubbleTest, AnUploadReportFromTheImThreadReachesTheBubbleOnTheGuiThread) {
  UploadProgressHolder holder;
  auto form = MakeUploading(&holder);
  const EmittedOnGui seen = std::make_shared<std::vector<bool>>();
  WatchEmissions(form.get(), &FileBubbleForm::SignalUpdateUploadProgress, seen);
  world_.now_ms = 100000;
  // The join makes sure the report is complete before the next check, so an empty list proves that
  // the signal was not emitted on the reporting thread.
  std::thread([&holder] { holder(40, 100); }).join();
  EXPECT_TRUE(seen->empty());
  // The posted report runs here, on the GUI thread, and gives exactly one emission.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  EXPECT_EQ(*seen, std::vector<bool>({true}));
  EXPECT_EQ(form->ProgressBar()->value(), 40);
}

TEST_F(FileBubbleTest, ASessionIdThatNamesNoFolderFailsTheDownloadAtOnce) {
  FileBubbleInfo info = ReceivedFile();
  // This id would lead out of the download folder. The form refuses before it calls fetch, returns
  // to not downloaded and shows the same toast as a failed download.
  info.SetSessionId("../outside");
  auto form = Make(info);
  ToastWatch toast;
  Click(form.get());
  EXPECT_TRUE(world_.fetches.empty());
  EXPECT_EQ(form->GetState(), FileBubbleForm::kNotDownloaded);
  EXPECT_EQ(toast.Text(), "文件下载失败");
}

TEST(FileOpenTargetTest, ProgramsAreShownInTheirFolderOtherFilesOpened) {
  QTemporaryDir folder;
  // None of these files is created, so the choice rests on the name alone. For a program the
  // target is its folder, so that opening the target shows the program instead of running it.
  const std::pair<const char*, bool> cases[] = {
      {"notes.pdf", false}, {"photo.JPG", false},  {"setup.exe", true},
      {"run.sh", true},     {"app.desktop", true}, {"tool.AppImage", true},
  };
  for (const auto& [name, in_folder] : cases) {
    const QString path = folder.filePath(QString::fromLatin1(name));
    const QString target = FileBubbleServices::OpenTarget(path.toStdU16String());
    EXPECT_EQ(target, in_folder ? folder.path() : path) << name;
  }
}

}  // namespace
