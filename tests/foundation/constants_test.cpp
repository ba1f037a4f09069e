/*
 * Checks compile-time constants and the assets they point to. Window keys, ring sound names and
 * the default state of the report and upload configs are compared with fixed values, while the
 * last two tests reach outside the constants: one renders the icon from the compiled-in resources,
 * the other opens each sound file on disk. Each test stands alone and shares no state.
 */
#include "foundation/constants.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QIcon>
#include <set>
#include <string>

#include "foundation/app_resources.h"
#include "foundation/log_report_config.h"
#include "foundation/log_upload_config.h"
#include "foundation/window_class_names.h"

namespace {

TEST(ConstantsTest, WindowKeysAreUniqueAndOnlyTheClassCourseBillDiffersFromItsClass) {
  using namespace window_class_names;
  const std::u16string keys[] = {
      kEditHeadPortraitFormEx,
      kMainWindow,
      kMoveFileToFolderForm,
      kViewNoteFormEx,
      kEvaluateDetailFormEx,
      kOne2OneBillFormEx,
      kClassCourseBillFormEx,
      kExclusiveBillFormEx,
      kMainLoginForm,
      kUpdateFormEx,
      kShowQrcodeBox,
      kCallWindow,
      kMissedCallsFormEx,
      kMainClassroomFormEx,
      kMultiVideoForm,
      kListOfClassroomCamera,
      kMagnifyVideoForm,
      kImageClipWindow,
      kImageViewForm,
      kVideoPlayerFormEx,
      kFeedbackFormEx,
      kCrashFormEx,
      kWebPage,
      kServiceAgreementFormEx,
      kErrorBookPreviewFormEx,
      kAddFriendForm,
      kVideoDetectForm,
      kTipTemplateForm,
      kClassOnlineWindow,
      kUploadProgressWindow,
      kClassOnlineSummaryWindow,
      kBillFormEx,
      kLargeEvaluateFormEx,
      kInClassCoursewareForm,
      kDeviceDetectPopFormEx,
      kPPTUploadProgressWindow,
  };
  // The set merges equal texts, so two constants with the same key make its size drop below 36. A
  // new window key has to go into the array and raise this number with it.
  EXPECT_EQ(std::set<std::u16string>(std::begin(keys), std::end(keys)).size(), 36u);
  EXPECT_EQ(std::u16string(kClassCourseBillFormEx), u"ClassCourseBillForm");
}

TEST(ConstantsTest, RingSoundsAreIndexedByRingType) {
  EXPECT_EQ(std::u16string(kRingSoundFiles[0]), u"new_message.wav");
  EXPECT_EQ(std::u16string(kRingSoundFiles[5]), u"voip_ring.wav");
  // Goes through kRingSoundCount, so a count that no longer matches the table shows up here.
  EXPECT_EQ(std::u16string(kRingSoundFiles[kRingSoundCount - 1]), u"course_over.wav");
}

TEST(ConstantsTest, LogReportAndUploadDefaults) {
  const LogReportConfig report;
  EXPECT_TRUE(report.api_path.empty());
  EXPECT_EQ(report.method, LogReportConfig::kPost);
  const LogUploadConfig upload;
  EXPECT_TRUE(upload.token_api_path.empty());
  EXPECT_EQ(upload.option, 0);
  EXPECT_EQ(upload.file_field_name, "fileName");
  EXPECT_TRUE(upload.extra_fields.empty());
}

TEST(ConstantsTest, LoginApiBaseStartsEmpty) { EXPECT_TRUE(LoginApiBase.empty()); }

TEST(ConstantsTest, AppIconIsCompiledIn) {
  // Runs before the lookups below, which need the resources to be registered.
  InitAppResources();
  EXPECT_TRUE(QFile::exists(kAppIconPath));
  // A QIcon made from an unreadable path is still not null, so only rendering a pixmap proves that
  // the image decodes.
  EXPECT_FALSE(QIcon(kAppIconPath).pixmap(32, 32).isNull());
}

TEST(ConstantsTest, RingSoundsShipBesideTheProgram) {
  for (const char16_t* name : kRingSoundFiles) {
    const QString path = QString::fromStdU16String(std::u16string(kRingSoundFolder) + name);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    // WAV data sits in a RIFF container, so the first four bytes tell a real sound from an empty
    // or wrongly typed file.
    EXPECT_EQ(file.read(4), QByteArray("RIFF"));
  }
}

}  // namespace
