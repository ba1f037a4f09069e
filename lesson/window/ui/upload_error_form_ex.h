#pragma once

#include <QWidget>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "foundation/records/upload_image.h"
#include "lesson/window/error_picture_item.h"
#include "platform/nbase/weak_callback.h"

class QLabel;
class QProgressBar;
class QPushButton;

// At the start of a lesson launched from an error book: passes the questions'
// pictures that are on the service straight on, uploads the local ones in
// batches, tells the error book their new addresses and lets the teacher
// cancel. Uploaded pictures find their questions by file path, and a batch
// whose files are all missing never waits for an answer.
class UploadErrorFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int kWidth = 450;
  static constexpr int kHeight = 300;

  UploadErrorFormEx(int64_t callee_id, const std::vector<ErrorPictureItem>& items,
                    QWidget* parent = nullptr);
  ~UploadErrorFormEx() override;

  // Processes the next run of items.
  void Start();

  bool IsCancelled() const { return cancelled_; }
  QLabel* CountLabel() const { return count_label_; }
  QLabel* TotalLabel() const { return total_label_; }
  QProgressBar* Progress() const { return progress_; }
  QPushButton* CancelButton() const { return cancel_; }

signals:
  void SignalUploadErrorSuccess(std::vector<std::string> addresses);
  void SignalUploadFinish();
  void SignalUploadImageSuccess(const std::vector<UploadImage>& images);
  void SignalUploadImageFail(std::u16string message);
  void SignalUploadSignalSuccess(UploadImage image);

public slots:
  void SlotClickCancel();
  void SlotUploadImageSuccess(const std::vector<UploadImage>& images);
  void SlotUploadImageFail(std::u16string message);
  void SlotUploadSignalSuccess(UploadImage image);

private:
  void BuildForm();
  void BindUploader();
  // Items handed to the uploader whose picture has not come back yet.
  struct PendingUpload {
    int64_t errorId;
    std::u16string localPath;
  };
  bool TakePending(const std::u16string& path, int64_t* error_id);

  std::vector<ErrorPictureItem> items_;
  int processed_ = 0;
  bool cancelled_ = false;
  int64_t callee_id_;
  std::list<PendingUpload> pending_;
  QLabel* count_label_ = nullptr;
  QLabel* total_label_ = nullptr;
  QProgressBar* progress_ = nullptr;
  QPushButton* cancel_ = nullptr;
};
