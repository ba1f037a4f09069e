#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/nbase/weak_callback.h"

class QLabel;
class QPushButton;

// Replaces every pixel by its grey value, alpha kept: (11 r + 16 g + 5 b) / 32.
void GrayOutImage(QImage& image);

// The round portrait: a picture composed of mask, head photo, overlay and ring,
// shown in a label over an optional shadow, with an invisible button on top.
class CustomHeadFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kDefaultHead[] = u"res/images/image_head/default_head_avatar.png";

  CustomHeadFormEx(int width, int height, QWidget* parent = nullptr);
  ~CustomHeadFormEx() override;

  bool SetHeadImage(const std::u16string& path);
  void SetMaskImage(const std::u16string& path);
  void SetBorderImage(const std::u16string& path);
  void SetShadowImage(const std::u16string& path, int left, int top, int right, int bottom);
  void SetBorderPen(int width, const QColor& color);
  void SetGray(bool gray);

  // Shows the head downloaded from url (UTF-8), cached in folder. The callback
  // runs on the thread the download finishes on, never after this widget is gone.
  void LoadHeadImage(const std::u16string& folder, const std::string& url);
  void LoadHeadImageWithCallback(const std::u16string& folder, const std::string& url,
                                 std::function<void(const std::string&)> callback);

  const std::u16string& GetHeadImagePath() const { return head_path_; }
  const std::u16string& GetCacheFolder() const { return cache_folder_; }
  // The picture composed at the last rebuild (null before the first paint).
  QPixmap GetComposedPixmap() const;
  QLabel* GetHeadLabel() const { return head_label_; }
  QLabel* GetShadowLabel() const { return shadow_label_; }

signals:
  void SignalHeadIsClicked();
  void SignalSetHeadImage(std::string path, quint64 fetch, QImage picture);

public slots:
  void SlotSetHeadImage(std::string path);

private slots:
  // A finished download shows only while it is the latest one asked for: a row
  // reused for another person must not show the previous person's head.
  // The picture was decoded (and scaled) on the thread the download ended on.
  void SlotFetchedHeadImage(std::string path, quint64 fetch, QImage picture);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  // Lets a finished download tell whether the widget still exists while it
  // emits: the destructor waits for an emission under way.
  struct Liveness {
    std::mutex mutex;
    bool alive = true;
  };

  void StartDownload(const std::u16string& folder, const std::string& url, bool require_image,
                     std::function<void(const std::string&)> callback);
  // The next paint composes the picture anew.
  void ForgetPicture();
  // The head shown is the one a download brought, decoded already.
  bool ShowsFetchedHead() const;
  void RebuildPicture();
  QPixmap ComposePicture() const;

  int width_;
  int height_;
  std::u16string head_path_;
  std::u16string mask_path_;
  std::u16string overlay_path_;
  std::u16string shadow_path_;
  int head_x_ = 0;
  int head_y_ = 0;
  int ring_width_ = 0;
  QColor ring_color_;
  bool gray_ = false;
  std::u16string cache_folder_;
  bool rebuild_ = true;
  // The pictures composed of composed_head_, in colour and in grey.
  std::u16string composed_head_;
  QPixmap composed_[2];
  QLabel* shadow_label_;
  QLabel* head_label_;
  QPushButton* click_button_;
  std::shared_ptr<Liveness> liveness_;
  std::string head_url_;
  quint64 fetch_count_ = 0;
  // The downloaded head as the download's thread decoded it, for fetched_path_;
  // null when that file is no picture.
  std::u16string fetched_path_;
  QImage fetched_picture_;
};
