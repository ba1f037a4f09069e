#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "courseware/transform_ppt_info.h"
#include "courseware/transform_ppt_ports.h"
#include "platform/nbase/weak_callback.h"

// Set by the progress window's cancel button; cleared by its re-upload button
// and by every file choice. Every step of a run checks it.
extern std::atomic<bool> TransformCancelFlag;

enum TransformPPTState {
  PPT_CONVERT_QUEUED = 0,
  PPT_CONVERTING = 1,
  PPT_CONVERT_PIC = 2,
  PPT_UPLOAD_PIC = 3,
  PPT_IDLE = 4,
};

// Puts a deck from the local disk on the board: the teacher picks a .ppt,
// .pptx or .pdf file, its pages become images, each is re-encoded and
// uploaded, and the caller gets the page URLs in page order.
class TransformPPT : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit TransformPPT(TransformPPTPorts ports = TransformPPTPorts::Real());
  ~TransformPPT() override;

  static TransformPPT* GetInstance();

  // GUI thread; dropped unless idle.
  void Start(TransformPPTParam param);
  // GUI thread: the file dialog, then the conversion.
  void ChooseFile();
  // Task thread 0: the page images of deck, their upload files, the uploads.
  void Convert(const std::u16string& deck, const std::u16string& folder);
  // Task thread 0: continues a stopped run from where it stopped.
  void ReuploadPPTImage();
  // Any thread.
  void SetTransformProgress(double value);

  int GetState() const { return state_.load(); }
  void SetState(int state) { state_.store(state); }
  // The upload object name of a page.
  static std::string UploadFileName(const std::string& installation_id, int index,
                                    long long time_ms);

signals:
  void SignalSetProgress(double value);
  void SignalShowMsg(std::u16string text);
  void SignalReturnValue();

private slots:
  void SlotShowMsg(std::u16string text);
  void SlotReturnValue();

private:
  // Start's second step: a fresh run for param.
  void BeginRun(TransformPPTParam param);
  void RunFile(const std::u16string& path);
  void PostConvert();
  // Renders a PDF's pages; false after a failure that was reported.
  bool RenderPdf(const std::u16string& pdf, const std::u16string& folder, double start, int* count);
  bool PreparePageImages();
  void StartUploads();
  void ResumeUpload();
  void UploadNext();
  void OnUploadToken(PendingPageUpload page, int code, const std::string& base_url,
                     const std::string& token);
  void OnPageUploaded(const PendingPageUpload& page, bool ok, const std::string& url);
  void RecordUploadResult(int index, const std::string& url);
  void PutBack(const PendingPageUpload& page);
  void Finish();
  void ContinueOnThread(void (TransformPPT::*step)());
  // Wraps work that runs off the GUI thread: it runs only while this object
  // lives, and the destructor waits for a run in progress to end.
  template <typename Work>
  auto WhileAlive(Work work) {
    return [liveness = liveness_, work = std::move(work)](auto&&... args) {
      std::lock_guard<std::recursive_mutex> guard(liveness->mutex);
      if (liveness->alive.load()) {
        work(std::forward<decltype(args)>(args)...);
      }
    };
  }

  struct Liveness {
    std::recursive_mutex mutex;
    // Cleared before the destructor waits: the step it waits for must not
    // start the next one, which could take the mutex first.
    std::atomic<bool> alive{true};
  };

  friend class TransformPPTTest;

  TransformPPTPorts ports_;
  std::atomic<int> state_{PPT_IDLE};
  std::u16string sourcePath;
  std::u16string outputDir;
  std::vector<std::u16string> pageFiles;
  std::map<int, std::string> pageUrls;
  std::deque<PendingPageUpload> pendingUploads;
  std::recursive_mutex lock;
  std::atomic<bool> uploading{false};
  double progress = 0;
  double progressStep = 0;
  TransformPPTCompletion completion;
  std::u16string fileName;
  QString lastDir;
  std::string installationId;
  std::shared_ptr<Liveness> liveness_ = std::make_shared<Liveness>();
};

// Re-encodes an image as JPEG at quality 60 (the target's suffix names the format).
bool ResaveAsJpeg(const std::u16string& source, const std::u16string& target);
// The upload file of a page: a rendered page (".jpg") as it is, others re-encoded.
bool MakeUploadFile(const std::u16string& page, const std::u16string& upload);
