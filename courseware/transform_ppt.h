#pragma once

#include <atomic>
#include <cstdint>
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
  // Task thread 0: continues a stopped run from where it stopped.
  void ReuploadPPTImage();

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
  // Each run has a serial of its own: the steps of an earlier run still on their
  // way (the last upload thread, an upload ending after a close) carry theirs and
  // neither report to nor change a newer run.
  using Run = uint64_t;

  // Start's second step: a fresh run for param.
  void BeginRun(TransformPPTParam param);
  void RunFile(const std::u16string& path);
  void PostConvert(Run run);
  // Task thread 0: the page images of deck, their upload files, the uploads.
  void Convert(Run run, const std::u16string& deck, const std::u16string& folder);
  // Renders a PDF's pages; false after a failure that was reported.
  bool RenderPdf(Run run, const std::u16string& pdf, const std::u16string& folder, double start,
                 int* count);
  bool PreparePageImages(Run run);
  void StartUploads(Run run);
  void ResumeUpload(Run run);
  void UploadNext(Run run);
  void OnUploadToken(Run run, PendingPageUpload page, int code, const std::string& base_url,
                     const std::string& token);
  void OnPageUploaded(Run run, const PendingPageUpload& page, bool ok, const std::string& url);
  void RecordUploadResult(Run run, int index, const std::string& url);
  void PutBack(Run run, const PendingPageUpload& page);
  void Finish(Run run);
  void ContinueOnThread(Run run, void (TransformPPT::*step)(Run));
  // Any thread; reports nothing for a run that is not the current one.
  void SetTransformProgress(Run run, double value);
  // Sets the state for the run; false, changing nothing, when it is not current.
  bool EnterState(Run run, int state);
  bool IsCurrent(Run run) const { return run == run_.load(); }
  // The run was closed, ended, or followed by a newer one.
  bool Stopped(Run run) const;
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

  // WhileAlive, for the steps of one run only.
  template <typename Work>
  auto WhileCurrent(Run run, Work work) {
    return WhileAlive([this, run, work = std::move(work)](auto&&... args) {
      if (IsCurrent(run)) {
        work(std::forward<decltype(args)>(args)...);
      }
    });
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
  // Changed under lock, so that a step that checks it under lock sees no newer run begin.
  std::atomic<Run> run_{0};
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
