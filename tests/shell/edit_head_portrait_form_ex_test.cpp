/*
 * Takes the head portrait editor through its whole path: choose a file, crop it, write the crop on
 * the helper thread, ask for an upload token, upload, and hand the address or an error to the
 * opener. The fixture replaces the dialog, the token request and the upload by hooks that answer
 * from its fields, so a test sets those fields before the step that uses them. Results come back
 * over other threads, which is why tests flush the helper thread or wait. The last tests cover
 * file names, saved sizes, the real dialog's folder and the layout.
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "foundation/string_util.h"
#include "foundation/task_thread_ids.h"
#include "foundation/user_folders.h"
#include "shell/head_portrait/capture_image_form_ex.h"
#include "shell/head_portrait/edit_head_portrait_form_ex.h"
#include "tests/support/file_dialog_seen.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"
#include "ui_kit/s_toast.h"
#include "ui_kit/window_registry.h"

namespace {

// The crop is written on the helper thread.
const bool kHeadPortraitThreads = StartTaskThreadsForRun(TaskThreadBit(kThreadUiHelper));

// Stands in for the file dialog, the token request and the cloud store.
class EditHeadPortraitTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    old_data_home_ = qgetenv("XDG_DATA_HOME");
    // Keeps the files that the editor writes below the user's data folder inside the temporary
    // folder. It has to be set before an editor saves.
    qputenv("XDG_DATA_HOME", dir_.filePath("data").toUtf8());
    QImage picture(600, 400, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    picture_ = dir_.filePath("picture.png");
    ASSERT_TRUE(picture.save(picture_));

    HeadPortraitHooks hooks;
    // An empty chosen_ acts as a cancelled dialog.
    hooks.choose_file = [this](QWidget*, QString&) {
      ++dialogs_;
      return chosen_;
    };
    hooks.request_token = [this](const std::string& name, UploadTokenCallback done) {
      token_file_name_ = name;
      // The request stays unanswered until the test calls held_token_ itself.
      if (hold_token_) {
        held_token_ = done;
        return;
      }
      const bool ok = token_code_ == 0;
      // Answers from a thread of its own, so the editor has to bring the result back to the GUI
      // thread. Everything the detached thread needs is copied in, because the fixture's fields
      // may change or be gone while it runs.
      std::thread([done, code = token_code_, message = UTF8ToUTF16(token_message_), ok] {
        done(code, message, ok ? "https://cdn.test/" : "", ok ? "up-token" : "");
      }).detach();
    };
    hooks.upload = [this](const QiNiuUploadInfo& info, const UploadDoneCallback& done) {
      {
        // The lock covers only the copy and is released before done runs, so nothing the callback
        // leads to happens under it.
        std::lock_guard<std::mutex> lock(mutex_);
        uploaded_ = info;
      }
      // On success the second argument is the picture's address, base address plus key; on failure
      // it is an error text.
      done(upload_ok_, upload_ok_ ? info.baseUrl + UTF16ToUTF8(info.key) : "upload error");
    };
    EditHeadPortraitFormEx::SetHooks(hooks);
  }

  void TearDown() override {
    if (QWidget* open = Registered()) {
      open->close();
    }
    // A deferred delete is not carried out by processEvents outside a running event loop, so it is
    // sent explicitly. The editor must be gone before the hooks are put back and the fixture they
    // point to is destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EditHeadPortraitFormEx::SetHooks(HeadPortraitHooks::Defaults());
    // A variable that was not set comes back as empty, which the XDG rules treat the same way.
    qputenv("XDG_DATA_HOME", old_data_home_);
  }

  static QWidget* Registered() {
    return WindowRegistry::GetInstance().GetWindow(EditHeadPortraitFormEx::kClassName,
                                                   EditHeadPortraitFormEx::kClassName);
  }

  // The chosen picture is read on the helper thread.
  static void SettleChoice() {
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
  }

  EditHeadPortraitFormEx* OpenWithPicture() {
    // Must be set first, as opening the editor brings up the file dialog at once.
    chosen_ = picture_;
    ShowEditHeadPortraitWindow([this](std::string url, std::u16string message) {
      ++results_;
      url_ = url;
      message_ = message;
    });
    SettleChoice();
    // Null when no editor is registered, so callers assert on it before use.
    return qobject_cast<EditHeadPortraitFormEx*>(Registered());
  }

  QTemporaryDir dir_;
  QByteArray old_data_home_;
  QString picture_;
  QString chosen_;
  int dialogs_ = 0;
  int token_code_ = 0;
  std::string token_message_;
  std::string token_file_name_;
  bool upload_ok_ = true;
  // A held token request is answered when the test says.
  bool hold_token_ = false;
  UploadTokenCallback held_token_;
  // Guards uploaded_, which the upload hook may write on another thread.
  std::mutex mutex_;
  QiNiuUploadInfo uploaded_;
  int results_ = 0;
  std::string url_;
  std::u16string message_;
};

TEST_F(EditHeadPortraitTest, CancelledFirstChoiceLeavesNoEditor) {
  ShowEditHeadPortraitWindow({});
  EXPECT_EQ(dialogs_, 1);
  EXPECT_EQ(Registered(), nullptr);
}

TEST_F(EditHeadPortraitTest, ChosenPictureFillsPreviewsAndEnablesSave) {
  EditHeadPortraitFormEx* editor = OpenWithPicture();
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->size(), QSize(532, 392));
  EXPECT_TRUE(editor->SaveButton()->isEnabled());
  EXPECT_FALSE(editor->FullCrop().isNull());
  // Renders the window at once, without waiting for the platform to ask for a paint.
  editor->grab();
  EXPECT_EQ(editor->BigPreview()->pixmap(Qt::ReturnByValue).size(), QSize(138, 138));
  EXPECT_EQ(editor->SmallPreview()->pixmap(Qt::ReturnByValue).size(), QSize(50, 50));

  // A later cancelled choice keeps the crop; a reopen only swaps the callback.
  chosen_.clear();
  editor->SlotSelectImage();
  EXPECT_FALSE(editor->FullCrop().isNull());
  EXPECT_EQ(Registered(), editor);
  ShowEditHeadPortraitWindow({});
  // One dialog for the first opening and one for SlotSelectImage; the reopening brought up no
  // third.
  EXPECT_EQ(dialogs_, 2);
  EXPECT_EQ(Registered(), editor);
}

TEST_F(EditHeadPortraitTest, TooSmallPictureClearsCropAndDisablesSave) {
  EditHeadPortraitFormEx* editor = OpenWithPicture();
  ASSERT_NE(editor, nullptr);
  QImage small(200, 200, QImage::Format_RGB32);
  small.fill(Qt::red);
  chosen_ = dir_.filePath("small.png");
  ASSERT_TRUE(small.save(chosen_));
  editor->SlotSelectImage();
  SettleChoice();
  EXPECT_TRUE(editor->FullCrop().isNull());
  // A crop from the earlier picture must not remain, or Save would upload a picture the user no
  // longer sees chosen.
  EXPECT_FALSE(editor->SaveButton()->isEnabled());
}

TEST_F(EditHeadPortraitTest, SuccessfulSaveHandsTheUrlToTheOpener) {
  EditHeadPortraitFormEx* editor = OpenWithPicture();
  ASSERT_NE(editor, nullptr);
  editor->SlotUploadNewHeadPortrait();
  EXPECT_FALSE(editor->SaveButton()->isEnabled());
  ASSERT_TRUE(WaitUntil([this] { return results_ > 0; }));
  std::lock_guard<std::mutex> lock(mutex_);
  EXPECT_EQ(url_, "https://cdn.test/" + UTF16ToUTF8(uploaded_.key));
  EXPECT_TRUE(message_.empty());
  EXPECT_EQ(token_file_name_, UTF16ToUTF8(uploaded_.key));
  EXPECT_EQ(uploaded_.token, "up-token");
  // The key is joined straight onto the folder, so GetFilesDir ends with a separator. The same key
  // names the local file, the token request and the uploaded picture.
  EXPECT_EQ(uploaded_.filePath, GetFilesDir() + uploaded_.key);
  EXPECT_EQ(QImage(QString::fromStdU16String(uploaded_.filePath)).size(), QSize(200, 200));
  EXPECT_FALSE(editor->SaveButton()->isEnabled());
}

TEST_F(EditHeadPortraitTest, FailedTokenOrUploadIsShownAndSaveWorksAgain) {
  // A message that comes with a refused token is shown as it is. Without one, or when the upload
  // fails, the general text appears; the hook's own "upload error" does not reach the user.
  struct Case {
    int token_code;
    std::string token_message;
    bool upload_ok;
    QString shown;
  } cases[] = {
      {1001, "no token today", true, QString("no token today")},
      {-1, "", true, QStringLiteral("头像上传失败，请重试")},
      {0, "", false, QStringLiteral("头像上传失败，请重试")},
  };
  EditHeadPortraitFormEx* editor = OpenWithPicture();
  ASSERT_NE(editor, nullptr);
  for (const Case& c : cases) {
    token_code_ = c.token_code;
    token_message_ = c.token_message;
    upload_ok_ = c.upload_ok;
    results_ = 0;
    // The toast is shared and two rows expect the same text, so a leftover from the row before
    // could pass for this row's message.
    SToast::GetInstance()->MessageLabel()->clear();
    editor->SlotUploadNewHeadPortrait();
    // Save goes off as soon as the slot is called, so finding it on again means the failure was
    // handled. The checks below do not wait, so the toast and the opener's callback must have come
    // by then.
    ASSERT_TRUE(WaitUntil([editor] { return editor->SaveButton()->isEnabled(); }));
    EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(), c.shown);
    EXPECT_EQ(results_, 1);
    EXPECT_TRUE(url_.empty());
    EXPECT_EQ(QString::fromStdU16String(message_), c.shown);
  }
}

TEST_F(EditHeadPortraitTest, ResultAfterTheEditorClosedIsDropped) {
  EditHeadPortraitFormEx* editor = OpenWithPicture();
  ASSERT_NE(editor, nullptr);
  hold_token_ = true;
  editor->SlotUploadNewHeadPortrait();
  // The token is asked for only after the crop has been written and the answer delivered; without
  // these two steps there would be no held request.
  ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
  QCoreApplication::processEvents();
  ASSERT_TRUE(held_token_);
  editor->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Joining makes sure that the answer has been given in full before the events it may have queued
  // are processed.
  std::thread([done = held_token_] { done(0, u"", "https://cdn.test/", "up-token"); }).join();
  QCoreApplication::processEvents();
  EXPECT_EQ(results_, 0);
  std::lock_guard<std::mutex> lock(mutex_);
  // An empty key shows that no upload was started either.
  EXPECT_TRUE(uploaded_.key.empty());
}

// The crop is written on the helper thread; the token is asked for once the file is
// whole, and not at all when the editor closed meanwhile.
TEST_F(EditHeadPortraitTest, TheTokenIsAskedForOnlyOnceTheFileIsWritten) {
  for (bool close_meanwhile : {false, true}) {
    SCOPED_TRACE(close_meanwhile);
    token_file_name_.clear();
    results_ = 0;
    EditHeadPortraitFormEx* editor = OpenWithPicture();
    ASSERT_NE(editor, nullptr);
    const QDir files(QString::fromStdU16String(GetFilesDir()));
    ASSERT_TRUE(ActWhileTaskThreadHeld(kThreadUiHelper, [&] {
      editor->SlotUploadNewHeadPortrait();
      QCoreApplication::processEvents();
      EXPECT_TRUE(token_file_name_.empty());
      // A folder that does not exist yet gives an empty list as well, so this holds on the first
      // turn too.
      EXPECT_TRUE(files.entryList({"temp_head_icon_*"}).isEmpty());
      if (close_meanwhile) {
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      }
    }));
    ASSERT_TRUE(FlushTaskThread(kThreadUiHelper));
    QCoreApplication::processEvents();
    EXPECT_EQ(token_file_name_.empty(), close_meanwhile);
    const QStringList written = files.entryList({"temp_head_icon_*"});
    // Closing the editor does not call off the write: the file is there in both turns, and only
    // the token request is left out.
    ASSERT_EQ(written.size(), 1);
    // Leaves the next turn with only its own file to count. The upload hook does not open the
    // file, so it can go while the upload is still under way.
    EXPECT_TRUE(QFile::remove(files.filePath(written.first())));
    if (!close_meanwhile) {
      // Lets the upload finish before the editor is closed, so that no answer from this turn is
      // left over for the next.
      ASSERT_TRUE(WaitUntil([this] { return results_ > 0; }));
      editor->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

TEST_F(EditHeadPortraitTest, AFileThatCannotBeWrittenIsShownAndSaveWorksAgain) {
  EditHeadPortraitFormEx* editor = OpenWithPicture();
  ASSERT_NE(editor, nullptr);
  QString files = QString::fromStdU16String(GetFilesDir());
  // Drops the closing separator, so that the path names the folder itself.
  files.chop(1);
  ASSERT_TRUE(QDir().mkpath(QFileInfo(files).path()));
  // A plain file in the folder's place makes any write below it fail, even for a user whom
  // permissions would not stop.
  QFile blocker(files);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SToast::GetInstance()->MessageLabel()->clear();
  editor->SlotUploadNewHeadPortrait();
  ASSERT_TRUE(WaitUntil([editor] { return editor->SaveButton()->isEnabled(); }));
  EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(), QStringLiteral("头像上传失败，请重试"));
  EXPECT_EQ(QString::fromStdU16String(message_), QStringLiteral("头像上传失败，请重试"));
  EXPECT_TRUE(token_file_name_.empty());
}

TEST(EditHeadPortraitNamesTest, FileNameNumbersHaveNoLeadingZeros) {
  TimeFields january;
  january.year = 2026;
  january.month = 1;
  january.day_of_month = 11;
  january.hour = 9;
  january.minute = 5;
  january.second = 7;
  TimeFields november = january;
  november.month = 11;
  november.day_of_month = 1;
  // The fields are joined without padding: 2026, 1, 11, 9, 5, 7 gives 2026111957. The first of
  // November at the same time gives 2026, 11, 1, 9, 5, 7 and so the same digits.
  EXPECT_EQ(EditHeadPortraitFormEx::HeadFileName(january), u"temp_head_icon_2026111957.png");
  EXPECT_EQ(EditHeadPortraitFormEx::HeadFileName(november),
            EditHeadPortraitFormEx::HeadFileName(january));
}

TEST(EditHeadPortraitNamesTest, SavedPictureFitsTwoHundredSquare) {
  // The longer side becomes 200 and the ratio is kept, for small crops by enlarging them: 300x290
  // gives 290 * 200 / 300 = 193.3, cut to 193.
  struct Case {
    QSize crop;
    QSize saved;
  } cases[] = {
      {QSize(222, 222), QSize(200, 200)},
      {QSize(60, 60), QSize(200, 200)},
      {QSize(300, 290), QSize(200, 193)},
  };
  for (const Case& c : cases) {
    QImage crop(c.crop, QImage::Format_RGB32);
    crop.fill(Qt::blue);
    EXPECT_EQ(EditHeadPortraitFormEx::FitForSaving(crop).size(), c.saved);
  }
}

// A last folder that is gone (the documents folder, say) opened the dialog in the
// program's own folder.
TEST(EditHeadPortraitDialogTest, AFolderThatIsGoneOpensTheNearestOneAbove) {
  const QString there = ScratchPath("portrait_pictures_here");
  ASSERT_TRUE(QDir().mkpath(there));
  // Never created, so the dialog has to fall back to the folder above it.
  QString folder = there + "/Documents";
  const FileDialogSeen seen = CancelFileDialogOpenedBy(
      [&] { EXPECT_TRUE(HeadPortraitHooks::Defaults().choose_file(nullptr, folder).isEmpty()); });
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.folder.toStdString(), there.toStdString());
  // The missing last part of the path must not turn up as a suggested file name.
  EXPECT_TRUE(seen.name.isEmpty()) << seen.name.toStdString();
}

}  // namespace

// Each caption sits below its preview, never over it.
TEST_F(EditHeadPortraitTest, CaptionsDoNotCoverThePreviews) {
  EditHeadPortraitFormEx* editor = OpenWithPicture();
  ASSERT_NE(editor, nullptr);
  editor->grab();
  // Both captions have the same object name; the loop pairs them with the previews by position, so
  // they must be found with the big preview's caption first.
  const QList<QLabel*> captions = editor->findChildren<QLabel*>("lb_text_343");
  ASSERT_EQ(captions.size(), 2);
  const QLabel* previews[] = {editor->BigPreview(), editor->SmallPreview()};
  for (int i = 0; i < 2; ++i) {
    // Mapped into the editor's coordinates, because positions relative to different parents could
    // not be compared.
    const QRect preview(previews[i]->mapTo(editor, QPoint()), previews[i]->size());
    const QRect caption(captions[i]->mapTo(editor, QPoint()), captions[i]->size());
    EXPECT_FALSE(preview.intersects(caption))
        << i << " preview " << preview.y() << "+" << preview.height() << " caption " << caption.y()
        << "+" << caption.height();
  }
}
