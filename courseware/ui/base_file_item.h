#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <string>

#include "lesson/board/courseware_picker_port.h"
#include "courseware/ui/tile_look.h"
#include "platform/nbase/weak_callback.h"

class QLabel;
class QProgressBar;
class UiBaseFileItem;

// The square tile of one courseware file: thumbnail with a state label over
// its top edge, the name, and a progress bar. The library page and the
// in-lesson picker share it; the kinds add their records and downloads.
class BaseFileItem : public CoursewareFileTile, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Kinds.
  static constexpr int kErrorBook = 1;
  static constexpr int kVideo = 2;
  static constexpr int kPPT = 3;
  // State labels.
  static constexpr int kUploading = 0;
  static constexpr int kUploadFailed = 1;
  static constexpr int kDownloading = 2;
  static constexpr int kDownloadFailed = 3;
  static constexpr int kConverting = 4;
  static constexpr int kConvertFailed = 5;
  static constexpr int kBought = 6;

  using ProgressObserver = std::function<void(double value)>;
  using DownloadedAnswer = std::function<void(bool downloaded)>;

  // A width or height of 0 or less leaves that side free.
  BaseFileItem(int kind, int width, int height, QWidget* parent);
  explicit BaseFileItem(QWidget* parent = nullptr);
  ~BaseFileItem() override;

  int Kind() const { return kind_; }
  // No other tile of this run has it: an answer started for a tile finds the
  // tile by it, never by its address, which a later tile may be given.
  uint64_t Serial() const { return serial_; }

  virtual void SetName(const std::u16string& name);
  virtual void SetProgressVisible(bool show);
  virtual void SetProgressObserver(ProgressObserver observer);
  virtual void Download();
  // The downloaded flag as last checked.
  bool IsDownloaded() const { return downloaded_; }
  // Checks the local copy and answers on the GUI thread while the tile lives; a
  // kind that keeps none answers the flag at once. answer may be empty.
  virtual void CheckDownloaded(DownloadedAnswer answer);
  void SetVideoInfo(const CourseVideoItemInfo& item) override;
  void SetErrorBookInfo(const ErrorSubjectItem& item) override;
  void SetPPTInfo(const H5DocItemInfo& item) override;
  virtual const H5DocItemInfo& GetPPTInfo() const;
  virtual const ErrorSubjectItem& GetErrorBookInfo() const;
  virtual const CourseVideoItemInfo& GetVideoInfo() const;
  // What the lesson gets when the teacher picks the tile: the item id as its
  // id and the decimal id as its name; the kinds fill the rest.
  virtual BaseCoursewareInfo GetCoursewareInfo();
  // Shows name, thumbnail and state once the owner has handed the record over.
  virtual void ShowInfo() = 0;
  // The upload of the tile's file has been registered with the service.
  virtual void OnUploadFinished();
  virtual bool CanDownload();

  // Called with the tile when the pointer enters, with null when it leaves or
  // the tile goes.
  void SetItemCallback(ItemCallback callback) override;
  void SetHighlighted(bool on) override;
  bool IsHighlighted() const { return look_.IsHighlighted(); }
  // 0 to 6, see above; another code keeps the label's look and shows it.
  void SetStateLabel(int code);
  void HideStateLabel();
  // Shows the bar; the function feeds it from any thread while the tile lives.
  std::function<void(double)> StartProgress();
  // Asks the thumbnail downloader for the picture; it lands in SlotSetPicture.
  void DownloadThumbnail(const std::string& url, const std::string& local_name);
  // The last path segment of a URL without its query; "" without a slash.
  static std::string FileNameFromUrl(const std::string& url);
  void SetThumbnailSize(int width, int height) override;

  // The picker's names for the same operations.
  void SetFileName(const std::u16string& name) final { SetName(name); }
  void GetCoursewareInfo(BaseCoursewareInfo& info) final { info = GetCoursewareInfo(); }
  void ShowItem() final { ShowInfo(); }

  QLabel* PictureLabel() const;
  QLabel* NameLabel() const;
  QLabel* StateLabel() const { return state_label_; }
  QProgressBar* ProgressBar() const;

signals:
  void SignalSetProgressVal(double val);

public slots:
  void SlotSetPicture(std::u16string path);
  void SlotCancelProgress();
  void SlotSetProgressVal(double val);
  void SlotProgressBarValueChanged(int value);

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  // The kinds' common part of GetCoursewareInfo.
  BaseCoursewareInfo CoursewareInfoWithId(int64_t id) const;
  void SetDownloaded(bool downloaded) { downloaded_ = downloaded; }
  // Keeps the first six characters of the name while the bar shows.
  void ShortenNameForProgress();

private:
  void InitWidgets();

  UiBaseFileItem* ui_ = nullptr;
  ItemCallback item_callback_;
  TileLook look_;
  int kind_ = -1;
  uint64_t serial_ = 0;
  bool downloaded_ = false;
  QLabel* state_label_ = nullptr;
  std::list<std::function<void()>> thumbnail_requests_;
  ProgressObserver progress_observer_;
};
