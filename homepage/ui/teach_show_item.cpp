/*
 * Runs one thumbnail that is either a video or a picture. SetInfo chooses the kind and starts the
 * loading: a video first asks the manager for the address of its frame, a picture is downloaded at
 * once, and both end in SlotGetPicEnd, which paints the label. A click goes to SlotShow, which
 * fetches and plays the video or opens the downloaded picture. Download results come back as the
 * item's own signals.
 */
#include "homepage/ui/teach_show_item.h"

#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include "foundation/queued_on_gui.h"
#include "foundation/literal_text.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "homepage/homepage_manager.h"
#include "homepage/show_video_fetch.h"
#include "my_student/student_picture_fetch.h"
#include "ui_kit/image_view_launcher.h"
#include "ui_kit/picture_file_label.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/video_player_form_ex.h"

TeachShowItem::TeachShowItem(QWidget* parent) : QWidget(parent) {
  setFixedSize(kWidth, kHeight);
  picture_ = new QLabel(this);
  picture_->setGeometry(0, 0, kWidth, kHeight);
  // Created after picture_, the button lies above it and takes the clicks over the whole
  // thumbnail.
  button_ = new QPushButton(this);
  button_->setGeometry(0, 0, kWidth, kHeight);
  button_->setCursor(Qt::PointingHandCursor);
  connect(HomepageManager::GetInstance(), &HomepageManager::SignalGetVideoPicEnd, this,
          &TeachShowItem::SlotGetVideoPicEnd);
  connect(this, &TeachShowItem::SignalGetPicEnd, this, &TeachShowItem::SlotGetPicEnd);
  connect(this, &TeachShowItem::SignalGetVideoEnd, this, &TeachShowItem::SlotGetVideoEnd);
  connect(button_, &QPushButton::clicked, this, &TeachShowItem::SlotShow);
}

void TeachShowItem::SetInfo(int kind, const std::string& url) {
  kind_ = kind;
  if (kind == kVideo) {
    // Stored before the request goes out, because SlotGetVideoPicEnd accepts only replies whose
    // address equals url_.
    url_ = url;
    HomepageManager::GetInstance()->GetVideoPic(url);
    SetObjectNameAndRefresh(button_, "btn_homepage_show_video");
  } else if (kind == kPicture) {
    DownloadPicture(url);
    button_->setStyleSheet("QPushButton{background:transparent;border:none;}");
  }
}

void TeachShowItem::DownloadPicture(const std::string& url) {
  FetchStudentPicture(url, UTF16ToUTF8(GetFilesDir()),
                      WeakOnGui<StudentPictureDone>(*this, [this](const std::string& path) {
                        emit SignalGetPicEnd(UTF8ToUTF16(path));
                      }));
}

void TeachShowItem::SlotGetVideoPicEnd(std::string video_url, std::string picture_url) {
  // The manager is shared and its signal reaches all connected items, so replies for other videos
  // are dropped here.
  if (video_url != url_) {
    return;
  }
  if (!picture_url.empty()) {
    frame_retries_ = 0;
    DownloadPicture(picture_url);
    return;
  }
  // Counts empty replies in a row. With a limit of 5, the first four each trigger another request
  // and the fifth brings the count to 5, which ends the asking.
  ++frame_retries_;
  if (frame_retries_ < kMaxFrameRequests) {
    SetInfo(kVideo, url_);
  }
}

void TeachShowItem::SlotGetPicEnd(std::u16string path) {
  local_path_ = path;
  // The size is captured by value, so the scaling function does not touch the label. Proportions
  // are not kept: a 400 by 400 picture is squeezed to 160 by 103.
  ShowPictureFileInLabel(*this, picture_, QString::fromStdU16String(path),
                         [size = picture_->size()](const QImage& picture) {
                           return picture.scaled(size, Qt::IgnoreAspectRatio,
                                                 Qt::SmoothTransformation);
                         });
}

void TeachShowItem::SlotShow() {
  if (kind_ == kVideo) {
    if (fetching_video_) {
      return;
    }
    // Set before the fetch starts, so further clicks do nothing until SlotGetVideoEnd clears it,
    // which it does for an empty path too.
    fetching_video_ = true;
    FetchShowVideo(url_, UTF16ToUTF8(GetFilesDir()),
                   WeakOnGui<ShowVideoDone>(
                       *this, [this](const std::string& path) { emit SignalGetVideoEnd(path); }));
  } else if (kind_ == kPicture) {
    ImageViewLauncher::GetInstance().ShowImage(local_path_);
  }
}

void TeachShowItem::SlotGetVideoEnd(std::string path) {
  fetching_video_ = false;
  VideoPlayItem item;
  // After a failed fetch the player may still stream a web address; any other
  // (a local file named by the service) is not opened, and the player says so.
  item.url = !path.empty() ? path : IsShowVideoAddress(url_) ? url_ : std::string();
  item.name = GetLiteralTextW("vedio_teach");
  ShowVideoPlayer(item, true);
}
