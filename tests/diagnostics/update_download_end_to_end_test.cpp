/*
 * Drives the update window against archives served by the development service, from the version
 * check to the start of the installer. A test fetches an offer through UpdateManager, opens the
 * window on it, clicks the update button and pumps events until a path is launched or a failure
 * box appears. Quitting, login and launching are replaced by hooks, so the outcome is read from
 * launched_ and quits_ and no installer really runs.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <atomic>
#include <mutex>

#include "diagnostics/ui/update_form_ex.h"
#include "diagnostics/update/update_manager.h"
#include "diagnostics/ui/window_exits.h"
#include "service/api_settings.h"
#include "service_fixture.h"
#include "tests/support/wait_until.h"
#include "ui_kit/msg_box.h"

namespace {

// The update window's real download, digest check and unpacking of the
// archives the development service offers.
class UpdateDownloadEndToEnd : public DiagnosticsServiceTest {
protected:
  void SetUp() override {
    DiagnosticsServiceTest::SetUp();
    ASSERT_TRUE(dir_.isValid());
    SetApplicationQuit([this] { ++quits_; });
    SetLoginFormOpener([] {});
    earlier_ = QApplication::topLevelWidgets();
  }
  void TearDown() override {
    // The mode a test chose lives in the service, so it is set back to good here.
    Control().Post("/_control/update", R"({"mode": "good"})");
    SetApplicationQuit(nullptr);
    SetLoginFormOpener(nullptr);
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<MsgBox*>(widget) != nullptr ||
          qobject_cast<UpdateFormEx*>(widget) != nullptr) {
        widget->close();
      }
    }
    // Carries out pending deleteLater() requests now instead of leaving them to a later event
    // loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Turns the asynchronous check into a blocking call. The running version is set first because
  // the check compares the offer with it.
  UpdateInfo Offer() {
    ApiSettings::version = "4.1.4.0";
    std::mutex lock;
    std::atomic<bool> answered{false};
    UpdateInfo offer;
    UpdateManager::GetInstance().CheckUpdate([&](bool, UpdateInfo info) {
      std::lock_guard<std::mutex> hold(lock);
      offer = info;
      // Set after offer is filled, so a waiter that sees true finds the whole record.
      answered = true;
    });
    EXPECT_TRUE(WaitUntil([&] { return answered.load(); }));
    std::lock_guard<std::mutex> hold(lock);
    return offer;
  }

  // Runs the update until the installer is started or the teacher is told it failed.
  void RunUpdate(const UpdateInfo& offer) {
    UpdateFormEx* window = ShowUpdateForm(offer, nullptr);
    window->SetUpdatesFolder(Folder().toStdString());
    window->SetLauncher([this](const std::u16string& path) {
      launched_.push_back(QString::fromStdU16String(path));
      return true;
    });
    // The folder and launcher must be in place before this click, which starts the download.
    window->UpdateButton()->click();
    EXPECT_TRUE(WaitUntil([&] {
      // Events are pumped inside the condition so that work posted to this thread can proceed
      // during the wait.
      QApplication::processEvents();
      return !launched_.isEmpty() || FailureShown();
    }));
  }

  // A box of this test's own, not one another test left behind.
  bool FailureShown() const {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (qobject_cast<MsgBox*>(widget) != nullptr && widget->isVisible() &&
          !earlier_.contains(widget)) {
        return true;
      }
    }
    return false;
  }
  QString Folder() const { return dir_.filePath("updates") + "/"; }

  QTemporaryDir dir_;
  QStringList launched_;
  QWidgetList earlier_;
  int quits_ = 0;
};

}  // namespace

TEST_F(UpdateDownloadEndToEnd, OfferedArchiveIsCheckedUnpackedAndItsInstallerStarted) {
  RunUpdate(Offer());
  ASSERT_EQ(launched_, QStringList{Folder() + "vexa-pc-tea-setup.sh"});
  EXPECT_TRUE(QFile::exists(launched_[0]));
  EXPECT_EQ(quits_, 1);
}

TEST_F(UpdateDownloadEndToEnd, ArchiveThatFailsItsCheckIsNeverRun) {
  for (const char* mode : {"tampered", "escape"}) {
    Control().Post("/_control/update", std::string(R"({"mode": ")") + mode + R"("})");
    RunUpdate(Offer());
    EXPECT_TRUE(launched_.isEmpty()) << mode;
    EXPECT_TRUE(FailureShown()) << mode;
    // An entry named with ../ and unpacked in Folder() would land one level up, in dir_, so both
    // places are checked.
    EXPECT_FALSE(QFile::exists(dir_.filePath("vexa-pc-tea-setup.sh"))) << mode;
    EXPECT_FALSE(QFile::exists(Folder() + "vexa-pc-tea-setup.sh")) << mode;
    EXPECT_EQ(quits_, 0) << mode;
    // Closes the first mode's failure box and takes a new list of earlier widgets. Otherwise that
    // box would still count as a failure and end the second RunUpdate() at once.
    TearDown();
    SetUp();
  }
}
