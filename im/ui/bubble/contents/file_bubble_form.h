#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "im/model/file_bubble_info.h"
#include "im/ui/bubble/base_bubble_form.h"
#include "platform/nbase/weak_callback.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

// What the file bubble asks of the world, replaceable in tests.
struct FileBubbleServices {
  using Done = std::function<void(const std::string& path)>;
  using Progress = std::function<void(double, double, double total, double received)>;
  // Downloads the URL into folder + name; done gets the local path, "" on failure.
  std::function<void(const std::string& url, const std::string& folder, const std::string& name,
                     const Done& done, const Progress& progress)>
      fetch;
  // Hands what OpenTarget gave to the desktop's handler for its type.
  std::function<void(const QString& target)> open;
  std::function<int64_t()> now_ms;

  static FileBubbleServices Default();
  // What the desktop is handed for a received file: the file, or for a program
  // its folder, so that nothing received is ever run.
  static QString OpenTarget(const std::u16string& path);
};

// A file message: icon, name and size, and a transfer line that follows the
// upload of an own file or offers, runs and opens the download of a received one.
class FileBubbleForm : public BaseBubbleForm, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  enum State : int {
    kUploading = 0,
    kDownloading = 1,
    kNotDownloaded = 2,
    kOnDisk = 3,
  };

  explicit FileBubbleForm(const FileBubbleInfo& info, QWidget* parent = nullptr);

  void SetSendState(int state) override;
  void SetServices(FileBubbleServices services) { services_ = std::move(services); }

  // The display name without control characters.
  static std::string ShownFileName(const std::string& display_name);
  // The name a received file gets in the download folder: the shown name's last
  // path part; empty (the URL then names the file) when nothing usable is left.
  static std::string LocalFileName(const std::string& display_name);
  // 1024B, 1kb, 1024kb, 1MB: whole units, integer division.
  static QString SizeText(int64_t bytes);

  int GetState() const { return state_; }
  const std::u16string& LocalPath() const { return info_.local_path; }
  QLabel* TitleLabel() const { return title_label_; }
  QLabel* IconLabel() const { return icon_label_; }
  QLabel* DownloadLabel() const { return download_label_; }
  QPushButton* DownloadButton() const { return download_button_; }
  QFrame* ProgressFrame() const { return progress_frame_; }
  QProgressBar* ProgressBar() const { return progress_bar_; }

signals:
  void SignalAfterDownLoadSuccess(std::string path);
  void SignalUpdateUploadProgress(int64_t done, int64_t total, int kind);

public slots:
  void SlotAfterDownLoadSuccess(std::string path);
  void SlotUpdateUploadProgress(int64_t done, int64_t total, int kind);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildWidgets();
  void ShowNameIconAndSize();
  void SetFileState(int state);
  void StartDownload();
  void OpenLocalFile();
  void OnUploadProgress(int64_t sent, int64_t total);

  FileBubbleInfo info_;
  FileBubbleServices services_;
  QWidget* main_widget_ = nullptr;
  QLabel* icon_label_ = nullptr;
  QLabel* title_label_ = nullptr;
  QLabel* size_label_ = nullptr;
  QPushButton* download_button_ = nullptr;
  QLabel* download_label_ = nullptr;
  QFrame* progress_frame_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  int progress_reports_ = 0;
  int state_ = kNotDownloaded;
  int64_t last_upload_report_ms_ = 0;
};
