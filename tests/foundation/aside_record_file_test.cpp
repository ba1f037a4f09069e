#include "foundation/aside_record_file.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/base_thread_manager.h"
#include "foundation/file_util.h"
#include "foundation/task_thread_ids.h"
#include "tests/support/test_task_threads.h"

namespace {

using TextFile = AsideRecordFile<std::string>;

TextFile::Change Append(const std::string& tail) {
  return [tail](std::string& value) { value += tail; };
}

// What the file holds before a read (no file when nullopt), and the value expected.
struct FileCase {
  const char* name;
  std::optional<std::string> file;
  std::string expected;
};

class AsideRecordFileTest : public ::testing::Test {
protected:
  void TearDown() override { threads_.Stop(); }

  // The file is its value as it is; an unreadable one keeps the value held.
  std::unique_ptr<TextFile> MakeFile() {
    auto writes = writes_;
    return std::make_unique<TextFile>(
        TextFile::Form{[](const std::optional<std::string>& bytes) { return bytes; },
                       [writes](const std::string& value) {
                         ++*writes;
                         return value;
                       }});
  }
  void StartHelper() { threads_.StartThreads(TaskThreadBit(kThreadUiHelper)); }
  // Acts while the helper thread stands still, or at once without it, then lets
  // the queued work run and its answers arrive.
  void Act(bool with_helper, const std::function<void()>& act) {
    if (with_helper) {
      ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, act));
      ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    } else {
      act();
    }
    QCoreApplication::processEvents();
  }

  std::u16string Path() const { return dir_.filePath("record.dat").toStdU16String(); }
  void PlaceFile(const std::optional<std::string>& bytes) {
    QFile::remove(dir_.filePath("record.dat"));
    if (bytes) {
      WriteStringToFile(Path(), *bytes);
    }
  }
  std::string FileBytes() const {
    std::string bytes;
    ReadFileToString(Path(), bytes);
    return bytes;
  }
  mode_t FileMode() const {
    struct stat info {};
    EXPECT_EQ(stat(dir_.filePath("record.dat").toUtf8().constData(), &info), 0);
    return info.st_mode & 0777;
  }

  QTemporaryDir dir_;
  BaseThreadManager threads_;
  // How many values were encoded for writing, on whichever thread.
  std::shared_ptr<std::atomic<int>> writes_ = std::make_shared<std::atomic<int>>(0);
};

TEST_F(AsideRecordFileTest, WritesLandInOrderAndOneALaterSaveSupersedesIsSkipped) {
  StartHelper();
  auto file = MakeFile();
  Act(true, [&] {
    file->Apply(Append("a"));
    file->Save(Path());
  });
  EXPECT_EQ(FileBytes(), "a");
  Act(true, [&] {
    file->Apply(Append("b"));
    file->Save(Path());
    file->Apply(Append("c"));
    file->Save(Path());
    EXPECT_EQ(file->Get(), "abc");
    EXPECT_EQ(FileBytes(), "a") << "written on the GUI thread";
  });
  EXPECT_EQ(FileBytes(), "abc");
  EXPECT_EQ(writes_->load(), 2) << "the superseded write ran";
}

// Changes made before the file's value arrives are applied over it, in the value
// held and in the writes queued meanwhile; without the helper thread the file is
// read and written at once. Either way the file ends owner-only.
TEST_F(AsideRecordFileTest, ChangesMadeWhileTheFileIsReadApplyOverItsValue) {
  const FileCase cases[] = {
      {"file", "ab", "abc"},
      {"empty file", "", "c"},
      {"no file: the value held stays", std::nullopt, "xc"},
  };
  StartHelper();
  for (bool with_helper : {true, false}) {
    if (!with_helper) {
      threads_.Stop();
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (with_helper ? ", on the helper thread" : ", at once"));
      PlaceFile(c.file);
      if (c.file) {
        QFile::setPermissions(dir_.filePath("record.dat"), QFile::ReadOwner | QFile::WriteOwner |
                                                               QFile::ReadGroup | QFile::ReadOther);
      }
      auto file = MakeFile();
      file->Apply(Append("x"));
      Act(with_helper, [&] {
        file->Load(Path());
        file->Apply(Append("c"));
        file->Save(Path());
        EXPECT_EQ(file->Get(), with_helper ? "xc" : c.expected);
        EXPECT_EQ(FileBytes(), with_helper ? c.file.value_or("") : c.expected);
      });
      EXPECT_EQ(file->Get(), c.expected);
      EXPECT_EQ(FileBytes(), c.expected);
      EXPECT_EQ(FileMode(), 0600u);
    }
  }
}

// Start-up reads the file at once, even while the helper thread runs; an unreadable
// file keeps the value held.
TEST_F(AsideRecordFileTest, LoadNowReadsTheFileOnTheCallingThread) {
  const FileCase cases[] = {
      {"file", "ab", "ab"},
      {"no file", std::nullopt, "x"},
  };
  StartHelper();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlaceFile(c.file);
    auto file = MakeFile();
    file->Apply(Append("x"));
    Act(true, [&] {
      file->LoadNow(Path());
      EXPECT_EQ(file->Get(), c.expected);
      file->Apply(Append("c"));
      file->Save(Path());
    });
    EXPECT_EQ(file->Get(), c.expected + "c");
    EXPECT_EQ(FileBytes(), c.expected + "c");
  }
}

TEST_F(AsideRecordFileTest, AWriteQueuedBeforeTheOwnerGoesStillLandsAndItsReadIsDropped) {
  StartHelper();
  WriteStringToFile(Path(), "file");
  Act(true, [&] {
    auto file = MakeFile();
    file->Load(Path());
    file->Apply(Append("+"));
    file->Save(Path());
  });
  EXPECT_EQ(FileBytes(), "file+");
}

}  // namespace
