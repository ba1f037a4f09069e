#include "courseware/transform_ppt.h"

#include <cmath>
#include <thread>

#include <unistd.h>

#include <QDebug>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

#include "courseware/pdf_page_renderer.h"
#include "courseware/ui/ppt_upload_progress_window.h"
#include "foundation/file_util.h"
#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "ui_kit/message_facade.h"

std::atomic<bool> TransformCancelFlag{false};

namespace {

constexpr int64_t kConvertDelayUs = 100000;
constexpr int kPageJpegQuality = 60;
constexpr int kMessageSeconds = 3;
constexpr double kConvertEnd = 45.0;
constexpr double kPrepareSpan = 20.0;
constexpr double kUploadStart = 65.0;
constexpr double kUploadSpan = 33.0;
constexpr double kDone = 100.0;
const char16_t kPagePrefix[] = u"office_page_";

std::u16string NameAfterLastSeparator(const std::u16string& path) {
  const size_t separator = path.find_last_of(u"/\\");
  return separator == std::u16string::npos ? path : path.substr(separator + 1);
}

}  // namespace

bool ResaveAsJpeg(const std::u16string& source, const std::u16string& target) {
  QImage image;
  return image.load(QString::fromStdU16String(source)) &&
         image.save(QString::fromStdU16String(target), nullptr, kPageJpegQuality);
}

bool MakeUploadFile(const std::u16string& page, const std::u16string& upload) {
  // The renderer's pages are already in their upload form; a second name for
  // the same file is all an upload needs.
  const bool rendered = page.size() > 4 && page.compare(page.size() - 4, 4, u".jpg") == 0;
  if (!rendered) {
    return ResaveAsJpeg(page, upload);
  }
  DeleteFilePath(upload);
  if (link(NativePath(page).c_str(), NativePath(upload).c_str()) == 0) {
    return true;
  }
  return QFile::copy(QString::fromStdU16String(page), QString::fromStdU16String(upload));
}

TransformPPT::TransformPPT(TransformPPTPorts ports)
    : ports_(std::move(ports)),
      lastDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {
  qRegisterMetaType<std::u16string>("std::u16string");
  connect(this, &TransformPPT::SignalShowMsg, this, &TransformPPT::SlotShowMsg);
  connect(this, &TransformPPT::SignalReturnValue, this, &TransformPPT::SlotReturnValue);
}

TransformPPT::~TransformPPT() {
  liveness_->alive = false;
  std::lock_guard<std::recursive_mutex> guard(liveness_->mutex);
}

TransformPPT* TransformPPT::GetInstance() {
  static TransformPPT* instance = new TransformPPT;
  return instance;
}

std::string TransformPPT::UploadFileName(const std::string& installation_id, int index,
                                         long long time_ms) {
  return "PC_" + installation_id + "_rts_ppt_page" + std::to_string(index) + "_" +
         std::to_string(time_ms) + ".jpeg";
}

void TransformPPT::Start(TransformPPTParam param) {
  if (state_.load() != PPT_IDLE) {
    return;
  }
  const bool ask_first = param.askFirst;
  BeginRun(std::move(param));
  if (!ask_first) {
    ChooseFile();
    return;
  }
  ShowMsgBox(
      QObject::tr("TRANSFORM_PPT_SHOWMSGBOX").toStdU16String(), ToWeakCallback([this](int result) {
        if (result == 0) {
          ChooseFile();
        }
      }),
      QObject::tr("COMMON_HINT").toStdU16String(), QObject::tr("COMMON_CONFIRM").toStdU16String(),
      QObject::tr("COMMON_CANCEL").toStdU16String(), false, false);
}

void TransformPPT::BeginRun(TransformPPTParam param) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  pageFiles.clear();
  pageUrls.clear();
  outputDir = std::move(param.outputDir);
  completion = std::move(param.completion);
  uploading = false;
  progress = 0;
  progressStep = 0;
  installationId = ports_.installationId ? ports_.installationId() : std::string();
}

void TransformPPT::ChooseFile() {
  TransformCancelFlag = false;
  const std::u16string path = ports_.chooseFile ? ports_.chooseFile(lastDir) : std::u16string();
  if (!path.empty()) {
    RunFile(path);
  }
}

void TransformPPT::RunFile(const std::u16string& path) {
  PPTUploadProgressWindow* window = ShowPPTUploadProgressWindow();
  connect(this, &TransformPPT::SignalSetProgress, window, &PPTUploadProgressWindow::SlotSetPorgress,
          Qt::UniqueConnection);
  state_ = PPT_CONVERT_QUEUED;
  sourcePath = path;
  PostConvert();
}

void TransformPPT::PostConvert() {
  PostDelayedTask(kThreadApi, WhileAlive([this, deck = sourcePath, folder = outputDir] {
                    Convert(deck, folder);
                  }),
                  kConvertDelayUs);
}

void TransformPPT::SetTransformProgress(double value) {
  if (!TransformCancelFlag.load()) {
    PostTask(kThreadUiHelper, WhileAlive([this, value] { emit SignalSetProgress(value); }));
  }
  if (std::abs(value - kDone) < 1e-5) {
    state_ = PPT_IDLE;
  }
}

void TransformPPT::Convert(const std::u16string& deck, const std::u16string& folder) {
  std::u16string extension;
  GetFileExtension(deck, extension);
  LowerStringW(extension);
  fileName = NameAfterLastSeparator(deck);
  int count = 0;
  progress = kConvertEnd;
  state_ = PPT_CONVERTING;
  const bool is_pdf = extension == u".pdf";
  if (extension == u".ppt" || extension == u".pptx") {
    // Decks become a PDF first, in a folder of their own.
    const std::u16string export_folder = folder + u"deck_export/";
    std::u16string pdf;
    SetTransformProgress(2);
    const int result = CreateDirectoryRecursive(export_folder)
                           ? ports_.exportDeck(deck, export_folder, TransformCancelFlag, &pdf)
                           : 1;
    if (result != 0) {
      if (state_.load() != PPT_IDLE && result != 6) {
        SetTransformProgress(kDone);
        emit SignalShowMsg(QObject::tr("PPT_TRANSFORM_FAIL_MSGBOX").toStdU16String());
      }
      return;
    }
    if (!RenderPdf(pdf, folder, 10.0, &count)) {
      return;
    }
  } else if (is_pdf && !RenderPdf(deck, folder, 0.0, &count)) {
    return;
  }
  if (state_.load() == PPT_IDLE) {
    return;
  }
  if (count <= 0) {
    SetTransformProgress(kDone);
    emit SignalShowMsg(QObject::tr("PPT_FILE_FORMAT_PPTX_PPT").toStdU16String());
    return;
  }
  pageFiles.clear();
  for (int n = 1; n <= count; ++n) {
    pageFiles.push_back(folder + kPagePrefix + UTF8ToUTF16(std::to_string(n)) + u".jpg");
  }
  if (PreparePageImages()) {
    StartUploads();
  }
}

bool TransformPPT::RenderPdf(const std::u16string& pdf, const std::u16string& folder, double start,
                             int* count) {
  PdfPageRenderer renderer;
  const bool ok = renderer.RenderPages(
      pdf, folder, UTF16ToUTF8(kPagePrefix), count, start,
      [this](double value) { SetTransformProgress(value); }, kConvertEnd, TransformCancelFlag);
  renderer.Close();
  // A cancelled run waits for re-upload or close; a failed one ends.
  if (!ok && !TransformCancelFlag.load()) {
    SetTransformProgress(kDone);
  }
  return ok;
}

bool TransformPPT::PreparePageImages() {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    pageUrls.clear();
    pendingUploads.clear();
  }
  state_ = PPT_CONVERT_PIC;
  const int count = static_cast<int>(pageFiles.size());
  const double step = kPrepareSpan / count;
  for (int i = 0; i < count; ++i) {
    if (state_.load() == PPT_IDLE || TransformCancelFlag.load()) {
      return false;
    }
    const std::u16string& page = pageFiles[i];
    std::u16string folder;
    if (!page.empty() && FilePathExists(page, false) && GetDirectoryFromPath(page, folder)) {
      const std::u16string upload =
          folder + UTF8ToUTF16(UploadFileName(installationId, i,
                                              static_cast<long long>(GetCurrentTimeMs())));
      if (MakeUploadFile(page, upload)) {
        std::lock_guard<std::recursive_mutex> guard(lock);
        pendingUploads.push_back({upload, i});
      }
    }
    SetTransformProgress(i * step + progress);
  }
  if (state_.load() == PPT_IDLE) {
    return false;
  }
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (static_cast<int>(pendingUploads.size()) == count) {
    return true;
  }
  SetTransformProgress(kDone);
  emit SignalShowMsg(QObject::tr("PPT_FILE_FORMAT_PPTX_PPT").toStdU16String());
  return false;
}

void TransformPPT::StartUploads() {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    progress = kUploadStart;
    progressStep = kUploadSpan / pendingUploads.size();
  }
  state_ = PPT_UPLOAD_PIC;
  uploading = true;
  UploadNext();
}

void TransformPPT::ResumeUpload() {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    progress = kUploadStart;
    progressStep = pendingUploads.empty() ? 0 : kUploadSpan / pendingUploads.size();
  }
  uploading = true;
  UploadNext();
}

void TransformPPT::UploadNext() {
  if (state_.load() == PPT_IDLE) {
    SetTransformProgress(kDone);
    return;
  }
  if (TransformCancelFlag.load() || !uploading.load()) {
    return;
  }
  PendingPageUpload page;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (pendingUploads.empty()) {
      return;
    }
    page = pendingUploads.front();
    pendingUploads.pop_front();
  }
  std::u16string name;
  GetFileNameFromPath(page.path, name);
  ports_.requestToken(UTF16ToUTF8(name),
                      WhileAlive([this, page](int code, std::u16string, std::string base_url,
                                                  std::string token) {
                        OnUploadToken(page, code, base_url, token);
                      }));
}

void TransformPPT::OnUploadToken(PendingPageUpload page, int code, const std::string& base_url,
                                 const std::string& token) {
  if (code != 0) {
    // The page stays pending, so re-upload sends it.
    PutBack(page);
    return;
  }
  QiNiuUploadInfo info;
  GetFileNameFromPath(page.path, info.key);
  info.filePath = page.path;
  info.token = token;
  info.baseUrl = base_url;
  std::thread(WhileAlive([this, page, info] {
    ports_.upload(info, WhileAlive([this, page](bool ok, const std::string& url) {
                    OnPageUploaded(page, ok, url);
                  }));
  })).detach();
}

void TransformPPT::OnPageUploaded(const PendingPageUpload& page, bool ok, const std::string& url) {
  LOG_LINE(LV_INF, u"upload ppt file result {0}, url {1}")
      .AppendInt64(ok ? 1 : 0)
      .AppendString(url);
  if (ok && !url.empty()) {
    RecordUploadResult(page.index, url);
  } else {
    PutBack(page);
  }
  ContinueOnThread(&TransformPPT::UploadNext);
}

void TransformPPT::PutBack(const PendingPageUpload& page) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  uploading = false;
  pendingUploads.push_front(page);
}

void TransformPPT::RecordUploadResult(int index, const std::string& url) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  pageUrls[index] = url;
  if (pageUrls.size() == pageFiles.size()) {
    progress = kDone;
    Finish();
  } else {
    progress += progressStep;
  }
  qDebug() << "**********m_upload_progress_: " << progress;
  SetTransformProgress(progress);
}

void TransformPPT::Finish() {
  state_ = PPT_IDLE;
  PostTask(kThreadUiHelper, WhileAlive([this] { emit SignalReturnValue(); }));
}

void TransformPPT::ContinueOnThread(void (TransformPPT::*step)()) {
  std::thread(WhileAlive([this, step] { (this->*step)(); })).detach();
}

void TransformPPT::ReuploadPPTImage() {
  switch (state_.load()) {
    case PPT_CONVERT_PIC:
      qDebug() << "ReuploadPPTImage: PPT_CONVERT_PIC";
      progress = kConvertEnd;
      SetTransformProgress(kConvertEnd);
      if (PreparePageImages()) {
        StartUploads();
      }
      return;
    case PPT_UPLOAD_PIC: {
      qDebug() << "ReuploadPPTImage: PPT_UPLOAD_PIC";
      bool complete = false;
      {
        std::lock_guard<std::recursive_mutex> guard(lock);
        complete = pageUrls.size() == pageFiles.size();
      }
      if (complete) {
        Finish();
        progress = kDone;
        SetTransformProgress(kDone);
        return;
      }
      progress = kUploadStart;
      SetTransformProgress(kUploadStart);
      ResumeUpload();
      return;
    }
    case PPT_CONVERT_QUEUED:
    case PPT_CONVERTING:
      qDebug() << "ReuploadPPTImage: PPT_CONVERTING";
      break;
    default:
      qDebug() << "ReuploadPPTImage: PPT_CONVERTING_2";
      break;
  }
  state_ = PPT_CONVERT_QUEUED;
  PostConvert();
}

void TransformPPT::SlotShowMsg(std::u16string text) {
  ShowTimedMsgBox(text, QObject::tr("COMMON_HINT").toStdU16String(), kMessageSeconds);
}

void TransformPPT::SlotReturnValue() {
  TransformPPTInfo info;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    info.fileName = fileName;
    for (const auto& page : pageUrls) {
      info.pageUrls.push_back(page.second);
    }
  }
  if (completion) {
    completion(true, info);
  }
}
