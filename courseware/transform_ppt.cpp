/*
 * Turns a picked presentation or PDF into page images, uploads them one at a time and hands their
 * URLs to the caller. A run goes from the file dialog to a posted conversion, which renders the
 * pages, gives each an upload name and starts a chain of token request, upload and next page. The
 * run serial travels along the chain, and steps wrapped in WhileCurrent do nothing once a newer
 * run has begun. The state and the queue of pending pages outlast a stopped step, so a re-upload
 * can go on from the stage that was reached.
 */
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
// Bar positions in percent: conversion ends at 45, preparing the pages adds up to 20 and the
// uploads start at 65 with 33 to share. 100 is kept for the end, because SetTransformProgress
// takes it as the signal to go idle.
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
  // Both link and QFile::copy refuse an existing target, so a leftover of that name has to go
  // first.
  DeleteFilePath(upload);
  if (link(NativePath(page).c_str(), NativePath(upload).c_str()) == 0) {
    return true;
  }
  return QFile::copy(QString::fromStdU16String(page), QString::fromStdU16String(upload));
}

TransformPPT::TransformPPT(TransformPPTPorts ports)
    : ports_(std::move(ports)),
      lastDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {
  // SignalShowMsg is also emitted from the task thread, and Qt can queue a std::u16string argument
  // to the GUI thread only once its type is registered.
  qRegisterMetaType<std::u16string>("std::u16string");
  connect(this, &TransformPPT::SignalShowMsg, this, &TransformPPT::SlotShowMsg);
  connect(this, &TransformPPT::SignalReturnValue, this, &TransformPPT::SlotReturnValue);
}

TransformPPT::~TransformPPT() {
  // Wrapped steps hold this mutex while they work, so taking it waits out the one in progress;
  // later ones find alive cleared. They share ownership of liveness_, which keeps the mutex valid
  // for them after this object is gone.
  liveness_->alive = false;
  std::lock_guard<std::recursive_mutex> guard(liveness_->mutex);
}

TransformPPT* TransformPPT::GetInstance() {
  static TransformPPT* instance = new TransformPPT;
  return instance;
}

std::string TransformPPT::UploadFileName(const std::string& installation_id, int index,
                                         long long time_ms) {
  // Installation id "ab", index 0 and time 5000 give "PC_ab_rts_ppt_page0_5000.jpeg". The suffix
  // matters: ResaveAsJpeg lets Qt choose the format by it.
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
  ++run_;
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
  // The window may be one that an earlier run used; a second connection to it would deliver each
  // value twice.
  connect(this, &TransformPPT::SignalSetProgress, window, &PPTUploadProgressWindow::SlotSetPorgress,
          Qt::UniqueConnection);
  // Leaving idle before the task is posted makes Start refuse another run during the delay.
  state_ = PPT_CONVERT_QUEUED;
  sourcePath = path;
  PostConvert(run_);
}

void TransformPPT::PostConvert(Run run) {
  PostDelayedTask(kThreadApi, WhileCurrent(run, [this, run, deck = sourcePath, folder = outputDir] {
                    Convert(run, deck, folder);
                  }),
                  kConvertDelayUs);
}

void TransformPPT::SetTransformProgress(Run run, double value) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!IsCurrent(run)) {
    return;
  }
  // A cancel freezes the bar, yet the value 100 still makes the state idle below.
  if (!TransformCancelFlag.load()) {
    PostTask(kThreadUiHelper, WhileCurrent(run, [this, value] { emit SignalSetProgress(value); }));
  }
  if (std::abs(value - kDone) < 1e-5) {
    state_ = PPT_IDLE;
  }
}

bool TransformPPT::EnterState(Run run, int state) {
  // Check and change happen under the lock BeginRun takes, so no newer run can slip in between and
  // have its state overwritten.
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!IsCurrent(run)) {
    return false;
  }
  state_ = state;
  return true;
}

// A cancel does not count as stopped: the state stays where it was for ReuploadPPTImage, so
// callers test the flag separately.
bool TransformPPT::Stopped(Run run) const { return state_.load() == PPT_IDLE || !IsCurrent(run); }

void TransformPPT::Convert(Run run, const std::u16string& deck, const std::u16string& folder) {
  if (!EnterState(run, PPT_CONVERTING)) {
    return;
  }
  std::u16string extension;
  GetFileExtension(deck, extension);
  LowerStringW(extension);
  fileName = NameAfterLastSeparator(deck);
  int count = 0;
  progress = kConvertEnd;
  const bool is_pdf = extension == u".pdf";
  if (extension == u".ppt" || extension == u".pptx") {
    // Decks become a PDF first, in a folder of their own.
    const std::u16string export_folder = folder + u"deck_export/";
    std::u16string pdf;
    SetTransformProgress(run, 2);
    // A folder that can't be made counts as result 1, an ordinary failure. Result 6, a cancel,
    // ends the step silently and leaves the state for a re-upload.
    const int result = CreateDirectoryRecursive(export_folder)
                           ? ports_.exportDeck(deck, export_folder, TransformCancelFlag, &pdf)
                           : 1;
    if (result != 0) {
      if (!Stopped(run) && result != 6) {
        SetTransformProgress(run, kDone);
        emit SignalShowMsg(QObject::tr("PPT_TRANSFORM_FAIL_MSGBOX").toStdU16String());
      }
      return;
    }
    if (!RenderPdf(run, pdf, folder, 10.0, &count)) {
      return;
    }
  } else if (is_pdf && !RenderPdf(run, deck, folder, 0.0, &count)) {
    return;
  }
  if (Stopped(run)) {
    return;
  }
  if (count <= 0) {
    SetTransformProgress(run, kDone);
    emit SignalShowMsg(QObject::tr("PPT_FILE_FORMAT_PPTX_PPT").toStdU16String());
    return;
  }
  pageFiles.clear();
  // File names count from 1, as the renderer writes them, while upload indexes start at 0: index 0
  // belongs to office_page_1.jpg.
  for (int n = 1; n <= count; ++n) {
    pageFiles.push_back(folder + kPagePrefix + UTF8ToUTF16(std::to_string(n)) + u".jpg");
  }
  if (PreparePageImages(run)) {
    StartUploads(run);
  }
}

// An exported deck passes start 10, so its bar runs from 12 to 45; a PDF passes 0 and runs from 2
// to 45.
bool TransformPPT::RenderPdf(Run run, const std::u16string& pdf, const std::u16string& folder,
                             double start, int* count) {
  PdfPageRenderer renderer;
  const bool ok = renderer.RenderPages(
      pdf, folder, UTF16ToUTF8(kPagePrefix), count, start,
      [this, run](double value) { SetTransformProgress(run, value); }, kConvertEnd,
      TransformCancelFlag);
  renderer.Close();
  // A cancelled run waits for re-upload or close; a failed one ends.
  if (!ok && !TransformCancelFlag.load()) {
    SetTransformProgress(run, kDone);
  }
  return ok;
}

bool TransformPPT::PreparePageImages(Run run) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!EnterState(run, PPT_CONVERT_PIC)) {
      return false;
    }
    pageUrls.clear();
    pendingUploads.clear();
  }
  const int count = static_cast<int>(pageFiles.size());
  // For 4 pages the step is 5, and the bar shows 45, 50, 55 and 60.
  const double step = kPrepareSpan / count;
  for (int i = 0; i < count; ++i) {
    if (Stopped(run) || TransformCancelFlag.load()) {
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
    SetTransformProgress(run, i * step + progress);
  }
  if (Stopped(run)) {
    return false;
  }
  std::lock_guard<std::recursive_mutex> guard(lock);
  // All or nothing: one page that is missing or could not be written fails the run, since the
  // result holds one URL per page.
  if (static_cast<int>(pendingUploads.size()) == count) {
    return true;
  }
  SetTransformProgress(run, kDone);
  emit SignalShowMsg(QObject::tr("PPT_FILE_FORMAT_PPTX_PPT").toStdU16String());
  return false;
}

void TransformPPT::StartUploads(Run run) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    progress = kUploadStart;
    progressStep = kUploadSpan / pendingUploads.size();
  }
  if (!EnterState(run, PPT_UPLOAD_PIC)) {
    return;
  }
  uploading = true;
  UploadNext(run);
}

void TransformPPT::ResumeUpload(Run run) {
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    progress = kUploadStart;
    // The pages still left share the 33 percent: with 2 of 4 done, each is worth 16.5. An empty
    // queue gets 0, which avoids dividing by zero.
    progressStep = pendingUploads.empty() ? 0 : kUploadSpan / pendingUploads.size();
  }
  uploading = true;
  UploadNext(run);
}

void TransformPPT::UploadNext(Run run) {
  if (!IsCurrent(run)) {
    return;
  }
  // The chain also ends here after the last page: Finish has made the state idle, so no further
  // token is requested.
  if (state_.load() == PPT_IDLE) {
    SetTransformProgress(run, kDone);
    return;
  }
  if (TransformCancelFlag.load() || !uploading.load()) {
    return;
  }
  PendingPageUpload page;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (!IsCurrent(run) || pendingUploads.empty()) {
      return;
    }
    // The page leaves the queue while it is on its way; PutBack returns it if the token or the
    // upload fails.
    page = pendingUploads.front();
    pendingUploads.pop_front();
  }
  std::u16string name;
  GetFileNameFromPath(page.path, name);
  ports_.requestToken(UTF16ToUTF8(name),
                      WhileCurrent(run, [this, run, page](int code, std::u16string,
                                                          std::string base_url, std::string token) {
                        OnUploadToken(run, page, code, base_url, token);
                      }));
}

void TransformPPT::OnUploadToken(Run run, PendingPageUpload page, int code,
                                 const std::string& base_url, const std::string& token) {
  if (code != 0) {
    // The page stays pending, so re-upload sends it.
    PutBack(run, page);
    return;
  }
  QiNiuUploadInfo info;
  GetFileNameFromPath(page.path, info.key);
  info.filePath = page.path;
  info.token = token;
  info.baseUrl = base_url;
  // ports_.upload blocks until done has run, so it gets a thread of its own. done runs inside the
  // outer WhileCurrent on that same thread and takes the liveness mutex again, which is why the
  // mutex is recursive.
  std::thread(WhileCurrent(run, [this, run, page, info] {
    ports_.upload(info, WhileCurrent(run, [this, run, page](bool ok, const std::string& url) {
                    OnPageUploaded(run, page, ok, url);
                  }));
  })).detach();
}

void TransformPPT::OnPageUploaded(Run run, const PendingPageUpload& page, bool ok,
                                  const std::string& url) {
  LOG_LINE(LV_INF, u"upload ppt file result {0}, url {1}")
      .AppendInt64(ok ? 1 : 0)
      .AppendString(url);
  if (ok && !url.empty()) {
    RecordUploadResult(run, page.index, url);
  } else {
    PutBack(run, page);
  }
  // After a failure this leads nowhere, because PutBack has cleared uploading. The new thread
  // first waits for the liveness mutex that the current step still holds.
  ContinueOnThread(run, &TransformPPT::UploadNext);
}

void TransformPPT::PutBack(Run run, const PendingPageUpload& page) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!IsCurrent(run)) {
    return;
  }
  uploading = false;
  // Back at the front, so that a re-upload sends the pages in their old order.
  pendingUploads.push_front(page);
}

void TransformPPT::RecordUploadResult(Run run, int index, const std::string& url) {
  std::lock_guard<std::recursive_mutex> guard(lock);
  if (!IsCurrent(run)) {
    return;
  }
  // Keyed by page index, so a page sent twice still counts once in the comparison below.
  pageUrls[index] = url;
  if (pageUrls.size() == pageFiles.size()) {
    // For 4 uninterrupted pages the bar goes 73.25, 81.5, 89.75 and then straight to 100 instead
    // of 98.
    progress = kDone;
    Finish(run);
  } else {
    progress += progressStep;
  }
  qDebug() << "**********m_upload_progress_: " << progress;
  SetTransformProgress(run, progress);
}

void TransformPPT::Finish(Run run) {
  if (EnterState(run, PPT_IDLE)) {
    PostTask(kThreadUiHelper, WhileCurrent(run, [this] { emit SignalReturnValue(); }));
  }
}

void TransformPPT::ContinueOnThread(Run run, void (TransformPPT::*step)(Run)) {
  std::thread(WhileCurrent(run, [this, run, step] { (this->*step)(run); })).detach();
}

void TransformPPT::ReuploadPPTImage() {
  // The cancel flag has to be cleared before this call, or PreparePageImages and UploadNext give
  // up at once.
  const Run run = run_;
  switch (state_.load()) {
    case PPT_CONVERT_PIC:
      qDebug() << "ReuploadPPTImage: PPT_CONVERT_PIC";
      progress = kConvertEnd;
      SetTransformProgress(run, kConvertEnd);
      if (PreparePageImages(run)) {
        StartUploads(run);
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
        Finish(run);
        progress = kDone;
        SetTransformProgress(run, kDone);
        return;
      }
      progress = kUploadStart;
      SetTransformProgress(run, kUploadStart);
      ResumeUpload(run);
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
  // A run stopped before its pages were complete starts over from the deck file; the idle state
  // takes this way too.
  if (EnterState(run, PPT_CONVERT_QUEUED)) {
    PostConvert(run);
  }
}

void TransformPPT::SlotShowMsg(std::u16string text) {
  ShowTimedMsgBox(text, QObject::tr("COMMON_HINT").toStdU16String(), kMessageSeconds);
}

void TransformPPT::SlotReturnValue() {
  TransformPPTInfo info;
  {
    std::lock_guard<std::recursive_mutex> guard(lock);
    info.fileName = fileName;
    // The map is sorted by page index, which puts the URLs in page order whatever order the
    // uploads ended in.
    for (const auto& page : pageUrls) {
      info.pageUrls.push_back(page.second);
    }
  }
  if (completion) {
    completion(true, info);
  }
}
