/*
 * Tests the update window and the package checks behind it with archives built on the spot and no
 * network. The usual path is MakeArchive(), Digest(), then MakeWindow(), which injects a download
 * that completes immediately, and RunUpdate(), which clicks the button. Hooks count logins and
 * quits and record launched paths, so a test can tell which way the window left the update. The
 * last test checks the window's version and percentage figures without opening it.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>

#include "diagnostics/ui/update_form_ex.h"
#include "diagnostics/update/update_package.h"
#include "diagnostics/ui/window_exits.h"
#include "ui_kit/msg_box.h"

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

class UpdatePathTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    // The trailing slash matters, because tests append entry names directly to this string.
    folder_ = dir_.path().toStdString() + "/updates/";
    SetLoginFormOpener([this] { ++logins_; });
    SetApplicationQuit([this] { ++quits_; });
  }
  void TearDown() override {
    // The hooks hold a pointer to this fixture, so they are removed before the windows are closed
    // and the fixture goes away.
    SetLoginFormOpener(nullptr);
    SetApplicationQuit(nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<MsgBox*>(widget) != nullptr ||
          qobject_cast<UpdateFormEx*>(widget) != nullptr) {
        widget->close();
      }
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Entry names are stored just as given, which lets a test put a ../ path into an archive.
  std::string MakeArchive(const std::string& name, const Entries& entries) {
    const std::string path = dir_.path().toStdString() + "/" + name;
    zipFile archive = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    for (const auto& entry : entries) {
      zip_fileinfo info{};
      zipOpenNewFileInZip64(archive, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0);
      zipWriteInFileInZip(archive, entry.second.data(), static_cast<unsigned>(entry.second.size()));
      zipCloseFileInZip(archive);
    }
    zipClose(archive, nullptr);
    return path;
  }

  // Gives the SHA-256 of the whole file as 64 lowercase hex digits.
  static std::string Digest(const std::string& path) {
    QFile file(QString::fromStdString(path));
    file.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
  }

  // A window whose download hands over the given archive at once.
  UpdateFormEx* MakeWindow(const std::string& archive, const std::string& digest, bool force) {
    UpdateInfo info;
    info.version = "4_1_5";
    info.updateLog = "<b>notes</b>";
    // This address is not contacted, since the fetch function is replaced below.
    info.patchUrl = "http://127.0.0.1/update.zip";
    info.patchSha256 = digest;
    info.force = force;
    UpdateFormEx* window = ShowUpdateForm(info, nullptr);
    window->SetUpdatesFolder(folder_);
    // Records the path before answering, so a refused start still shows up in launched_.
    window->SetLauncher([this](const std::u16string& path) {
      launched_.push_back(path);
      return launch_ok_;
    });
    // Calls both callbacks synchronously, inside the click. The archive path is captured by copy
    // because the window uses it after MakeWindow() has returned.
    window->SetFetch(
        [archive](const std::string&, const std::string&,
                  const std::function<void(const std::string&)>& done,
                  const std::function<void(double, double, double, double)>& progress) {
          // Reports 50 of 200, which the progress bar shows as 25.
          progress(0, 0, 200, 50);
          done(archive);
        });
    return window;
  }

  // Checks visibility because a closed box can stay in the widget list until its deferred
  // deletion. Returns null if no box is showing.
  static MsgBox* OpenBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* box = qobject_cast<MsgBox*>(widget); box != nullptr && box->isVisible()) {
        return box;
      }
    }
    return nullptr;
  }

  void RunUpdate(UpdateFormEx* window) {
    window->UpdateButton()->click();
    QApplication::processEvents();
  }

  QTemporaryDir dir_;
  std::string folder_;
  int logins_ = 0;
  int quits_ = 0;
  // Read when the launcher is called, so a test can set it before the click.
  bool launch_ok_ = true;
  std::vector<std::u16string> launched_;
};

// Two installers in a subfolder beside an unrelated file, so a test sees both which one is picked
// and that its subfolder is kept.
const Entries kGoodEntries = {{"readme.txt", "read me"},
                              {"bin/vexa-pc-tea-setup-1.run", "old"},
                              {"bin/vexa-pc-tea-setup-2.run", "new"}};

TEST_F(UpdatePathTest, GoodArchiveStartsTheLastInstallerAndQuits) {
  const std::string archive = MakeArchive("good.zip", kGoodEntries);
  UpdateFormEx* window = MakeWindow(archive, Digest(archive), false);
  RunUpdate(window);
  ASSERT_EQ(launched_.size(), 1u);
  EXPECT_EQ(launched_[0],
            QString::fromStdString(folder_ + "bin/vexa-pc-tea-setup-2.run").toStdU16String());
  EXPECT_EQ(quits_, 1);
  EXPECT_EQ(window->ProgressBar()->value(), 25);
  EXPECT_TRUE(window->ProgressBar()->isVisible());
}

TEST_F(UpdatePathTest, TamperedArchiveIsNeitherUnpackedNorRun) {
  const std::string archive = MakeArchive("good.zip", kGoodEntries);
  const std::string digest = Digest(archive);
  QFile file(QString::fromStdString(archive));
  ASSERT_TRUE(file.open(QIODevice::Append));
  // The digest was taken before this byte is added, so it no longer matches the file.
  file.write("x");
  file.close();
  RunUpdate(MakeWindow(archive, digest, false));
  EXPECT_TRUE(launched_.empty());
  // The missing folder shows that the digest is checked before anything is unpacked.
  EXPECT_FALSE(QDir(QString::fromStdString(folder_ + "bin")).exists());
  EXPECT_EQ(quits_, 0);
  // An optional update that fails leads on to login, where a forced one quits.
  EXPECT_EQ(logins_, 1);
  EXPECT_NE(OpenBox(), nullptr);
}

TEST_F(UpdatePathTest, DigestIsRequired) {
  const std::string archive = MakeArchive("good.zip", kGoodEntries);
  EXPECT_TRUE(update_package::DigestMatches(archive, Digest(archive)));
  // Hex digits are compared without regard to case.
  EXPECT_TRUE(update_package::DigestMatches(
      archive, QByteArray::fromStdString(Digest(archive)).toUpper().toStdString()));
  // An empty digest is a mismatch, not a request to skip the check, and PrepareInstaller() answers
  // it with an empty path.
  EXPECT_FALSE(update_package::DigestMatches(archive, ""));
  EXPECT_TRUE(update_package::PrepareInstaller(archive, folder_, "").empty());
  EXPECT_TRUE(update_package::PrepareInstaller("", folder_, Digest(archive)).empty());
}

// One entry that climbs out of the folder rejects the whole archive. The harmless entry comes
// first in the list, so its absence shows that nothing before the bad entry is left behind either.
TEST_F(UpdatePathTest, ArchiveWithParentEntriesIsRefused) {
  const std::string archive = MakeArchive(
      "evil.zip", {{"vexa-pc-tea-setup.run", "ok"}, {"../vexa-pc-tea-setup-evil.run", "evil"}});
  EXPECT_TRUE(update_package::PrepareInstaller(archive, folder_, Digest(archive)).empty());
  EXPECT_FALSE(QFile::exists(dir_.path() + "/vexa-pc-tea-setup-evil.run"));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(folder_) + "vexa-pc-tea-setup.run"));
}

TEST_F(UpdatePathTest, FailedStartIsReportedAndForcedUpdateQuitsOnlyWhenTheBoxCloses) {
  launch_ok_ = false;
  const std::string archive = MakeArchive("good.zip", kGoodEntries);
  UpdateFormEx* window = MakeWindow(archive, Digest(archive), true);
  RunUpdate(window);
  EXPECT_EQ(launched_.size(), 1u);
  // The quit waits for the box to be dismissed, so the user can read why the start failed.
  EXPECT_EQ(quits_, 0);
  MsgBox* box = OpenBox();
  ASSERT_NE(box, nullptr);
  box->OkButton()->click();
  EXPECT_EQ(quits_, 1);
  EXPECT_EQ(logins_, 0);
}

// A forced window shows neither the decline button nor, once the update has been started, the
// cancel button. Closing it leads to one quit and no login.
TEST_F(UpdatePathTest, ForcedUpdateCannotBeDeclined) {
  UpdateFormEx* window = MakeWindow("", "", true);
  EXPECT_FALSE(window->CancelButton()->isVisible());
  RunUpdate(window);
  EXPECT_FALSE(window->CancelUpdateButton()->isVisible());
  window->SlotClose();
  EXPECT_EQ(quits_, 1);
  EXPECT_EQ(logins_, 0);
}

TEST_F(UpdatePathTest, DeclineOpensLoginAndSecondShowKeepsTheFirstRecord) {
  UpdateFormEx* window = MakeWindow("", "", false);
  EXPECT_EQ(window->VersionLabel()->text(), "for Linux 4.1.5") << "the system it runs on";
  UpdateInfo other;
  other.version = "9.9";
  // A second call returns the window already open and ignores its own record, so 9.9 does not
  // appear below.
  EXPECT_EQ(ShowUpdateForm(other, nullptr), window);
  EXPECT_EQ(window->VersionLabel()->text(), "for Linux 4.1.5");
  EXPECT_TRUE(window->CancelButton()->isVisible());
  window->CancelButton()->click();
  EXPECT_EQ(logins_, 1);
  EXPECT_EQ(quits_, 0);
}

// Each byte that is not a digit becomes a dot: v4.1 gives .4.1, and a three-byte character gives
// three dots. The percentage takes the total first and is cut down, not rounded, so 2 of 3 gives
// 66; a total of zero gives -1.
TEST(UpdateFormExTest, VersionAndProgressFigures) {
  EXPECT_EQ(UpdateFormEx::DisplayVersion("4_1_5"), "4.1.5");
  EXPECT_EQ(UpdateFormEx::DisplayVersion("v4.1"), ".4.1");
  EXPECT_EQ(UpdateFormEx::DisplayVersion("4\xe4\xb8\x80"), "4...");
  EXPECT_EQ(UpdateFormEx::ProgressPercent(0, 10), -1);
  EXPECT_EQ(UpdateFormEx::ProgressPercent(3, 2), 66);
  EXPECT_EQ(UpdateFormEx::ProgressPercent(100, 100), 100);
}

}  // namespace
