/*
 * Sends a three-page PDF through the real converter ports to the test service's cloud store and
 * fetches each page back from there. Only the installation id and the file dialog are replaced, to
 * give known upload names and a known file. A page's number is checked three times over: by its
 * place in the result, by the key in its URL and by the marks in the stored image.
 */
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "courseware/transform_ppt.h"
#include "demo_teacher_uploads.h"
#include "e2e_environment.h"
#include "foundation/file_util.h"
#include "foundation/task_thread_ids.h"
#include "tests/courseware_files/test_pdf.h"
#include "tests/support/test_task_threads.h"
#include "tests/support/wait_until.h"

namespace {

const bool kThreads =
    StartTaskThreadsForRun(TaskThreadBit(kThreadApi) | TaskThreadBit(kThreadUiHelper));

TEST(DeckUploadE2eTest, PdfPagesReachTheCloudStoreInPageOrder) {
  ASSERT_TRUE(UseDemoTeacherWithCloudStore());
  long status = 0;

  QTemporaryDir dir;
  const QString pdf = WriteTestPdf(dir.filePath("lesson.pdf"), 3);
  const std::u16string out = (dir.path() + "/pages/").toStdU16String();
  ASSERT_TRUE(CreateDirectoryRecursive(out));
  TransformPPTPorts ports = TransformPPTPorts::Real();
  ports.installationId = [] { return std::string("0123456789ab"); };
  ports.chooseFile = [&pdf](QString&) { return pdf.toStdU16String(); };
  TransformPPT converter(ports);
  std::vector<TransformPPTInfo> results;
  TransformPPTParam param;
  param.outputDir = out;
  param.completion = [&results](bool, const TransformPPTInfo& info) { results.push_back(info); };
  // The flag is global and may still be raised from an earlier run in this process.
  TransformCancelFlag = false;
  converter.Start(param);
  ASSERT_TRUE(WaitUntil([&] { return !results.empty(); }));

  ASSERT_EQ(results[0].pageUrls.size(), 3u);
  EXPECT_EQ(results[0].fileName, u"lesson.pdf");
  const std::string base = Service().origin() + "/qiniu-objects/";
  for (int i = 0; i < 3; ++i) {
    const std::string& url = results[0].pageUrls[i];
    ASSERT_EQ(url.rfind(base, 0), 0u) << url;
    // What follows the store's base address is the object's key, which tells the page index from
    // 0.
    const std::string key = url.substr(base.size());
    EXPECT_EQ(key.rfind("PC_0123456789ab_rts_ppt_page" + std::to_string(i) + "_", 0), 0u) << key;
    // The control service finds an object by its key in URL-safe Base64, as the key becomes part
    // of the request path.
    const QByteArray encoded =
        QByteArray::fromStdString(key).toBase64(QByteArray::Base64UrlEncoding);
    const std::string object =
        Control().Get("/_control/qiniu/object/" + encoded.toStdString(), &status);
    ASSERT_EQ(status, 200) << key;
    const QImage page = QImage::fromData(QByteArray::fromStdString(object), "JPEG");
    ASSERT_FALSE(page.isNull()) << key;
    // Keys count from 0 and the marks from 1, so index 0 must show one square.
    EXPECT_EQ(TestPdfPageNumber(page), i + 1);
  }
}

}  // namespace
