#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <string>

#include "lesson/board/board_params.h"
#include "lesson/board/page_picture_file.h"
#include "platform/nbase/weak_callback.h"

// The bottom layer of a drawing page: the page's picture scaled into the page,
// with an optional centred caption. The picture is fetched into the download
// folder on first display, reduced once when very large and freed while hidden.
// Names are picked and files read on the helper thread; the page shows the
// picture when it comes back.
class PaintImage : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Called on the GUI thread once a download ends: whether the file is there, its path.
  using DownloadedCallback = std::function<void(bool exists, const std::u16string& path)>;

  PaintImage(const BoardParams& params, QWidget* parent);

  virtual void SetActive(bool active);

  void SetImageUrl(const std::string& url);
  void SetThumbnailUrl(const std::string& url);
  void SetCaption(const std::u16string& text);
  void SetDownloadFolder(const std::u16string& folder);
  void SetCentred(bool centred) { centred_ = centred; }
  void SetPaintEnabled(bool enabled) { paint_enabled_ = enabled; }
  void SetDownloadedCallback(DownloadedCallback callback) { downloaded_ = std::move(callback); }
  void SetRotation(int degrees);
  void RotateLeft() { SetRotation(rotation_ - 90); }
  int GetRotation() const { return rotation_; }
  void ResizeImage(int width, int height);

  const std::u16string& LocalPath() const { return local_path_; }
  const std::string& ImageUrl() const { return image_url_; }
  QSize PageSize() const { return page_size_; }
  bool IsLoaded() const { return loaded_; }
  bool IsBackgroundChanged() const { return background_changed_; }
  bool IsActive() const { return active_; }
  const QImage& Canvas() const { return canvas_; }
  // The canvas as a page thumbnail takes it: reading it clears the changed flag.
  QImage ReadCanvas();

public slots:
  void SlotSetBackImage(std::u16string path);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  bool CanDownload() const;
  void StartDownload();
  void OnDownloaded(const std::string& path);
  void ReadPicture(bool downloaded);
  void OnPictureRead(const PagePictureRead& read, bool downloaded);
  void ShowRead(const PagePictureRead& read, bool downloaded);
  void Compose();

  QSize page_size_;
  QImage canvas_;
  QImage picture_;  // decoded, while shown
  bool loaded_ = false;
  std::u16string caption_;
  std::u16string local_path_;
  std::string image_url_;
  std::u16string download_folder_;
  bool centred_ = false;
  bool active_ = false;
  bool paint_enabled_ = true;
  bool downloading_ = false;
  int rotation_ = 0;
  bool background_changed_ = false;
  DownloadedCallback downloaded_;
  int vertical_reserve_ = 0;
};
