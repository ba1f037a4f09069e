#pragma once

#include <QImage>
#include <QString>
#include <functional>
#include <string>

#include "foundation/time_fields.h"
#include "platform/nbase/weak_callback.h"
#include "service/api/upload_token_api.h"
#include "service/transfer/qiniu_multi_upload.h"
#include "ui_kit/base_window.h"

class CaptureImageFormEx;
class QFrame;
class QLabel;
class QPushButton;

// On success the URL and an empty message; on failure an empty URL and the text.
using HeadPortraitCallback = std::function<void(std::string url, std::u16string message)>;

// How the editor reaches the file system and the service; tests replace them.
struct HeadPortraitHooks {
  // Asks the user for a picture; empty when none was chosen. May move last_folder.
  std::function<QString(QWidget* parent, QString& last_folder)> choose_file;
  // Asks the service for an upload token; the result may arrive on any thread.
  std::function<void(const std::string& file_name, UploadTokenCallback done)> request_token;
  // Uploads on the calling thread, which is a thread of its own.
  std::function<void(const QiNiuUploadInfo& info, const UploadDoneCallback& done)> upload;

  static HeadPortraitHooks Defaults();
};

// The modal window in which the teacher picks a picture, crops it to a round
// portrait, previews it and saves it to the cloud store. One at a time.
class EditHeadPortraitFormEx : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kClassName[] = u"EditHeadPortraitFormEx";
  static constexpr int kSavedSide = 200;
  static constexpr int kToastSeconds = 3;
  static constexpr char kMaskPath[] = "res/images/image_head/head_mask.png";

  static void SetHooks(HeadPortraitHooks hooks);

  explicit EditHeadPortraitFormEx(HeadPortraitCallback callback);

  std::u16string GetWindowClassName() const override { return kClassName; }
  std::u16string GetWindowId() const override { return kClassName; }
  void InitWindow() override;
  void SetCallback(HeadPortraitCallback callback);

  CaptureImageFormEx* CaptureArea() const { return capture_; }
  QPushButton* SaveButton() const { return save_button_; }
  QLabel* BigPreview() const { return big_label_; }
  QLabel* SmallPreview() const { return small_label_; }
  const QImage& FullCrop() const { return full_crop_; }

  // The saved file's name for a local time: numbers without leading zeros.
  static std::u16string HeadFileName(const TimeFields& local_time);
  // The crop as it is saved: fitted into 200 x 200, aspect ratio kept.
  static QImage FitForSaving(const QImage& crop);

public slots:
  void SlotSelectImage();
  void SlotShowCaptureImage(QImage crop);
  void SlotUploadNewHeadPortrait();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildForm();
  void ApplyStyleNames();
  void RedrawPreview(QLabel* label, const QImage& preview);
  void RequestToken(const std::u16string& name, const std::u16string& path);
  void OnTokenResult(bool ok, const std::string& token, const std::string& base_url,
                     const std::u16string& message);
  void StartUpload();
  void OnUploadFinished(bool ok, const std::string& text);
  void ReportFailure(const std::u16string& message);

  QFrame* frame_ = nullptr;
  QWidget* title_bar_ = nullptr;
  QLabel* title_label_ = nullptr;
  QPushButton* close_button_ = nullptr;
  QFrame* capture_frame_ = nullptr;
  QLabel* vseparator_ = nullptr;
  QLabel* big_label_ = nullptr;
  QLabel* note_label_ = nullptr;
  QLabel* small_label_ = nullptr;
  QLabel* note2_label_ = nullptr;
  QLabel* separator_ = nullptr;
  QPushButton* edit_button_ = nullptr;
  QPushButton* save_button_ = nullptr;
  CaptureImageFormEx* capture_ = nullptr;

  QImage big_preview_;
  QImage small_preview_;
  bool previews_dirty_ = true;
  QImage full_crop_;
  QiNiuUploadInfo upload_info_;
  QString last_folder_;
  HeadPortraitCallback callback_;
};

// Raises the open editor with the new callback, or opens one after a first
// file choice; a cancelled first choice opens nothing.
void ShowEditHeadPortraitWindow(HeadPortraitCallback callback);
