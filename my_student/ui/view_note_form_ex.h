#pragma once

#include <QImage>
#include <QString>
#include <map>
#include <string>
#include <vector>

#include "foundation/newest_disk_work.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class CommonBlankPage;
class LoadingPage;
class QLabel;
class QPushButton;

// The pictures kept for one past lesson (notes, pictures, courseware pages),
// one at a time with arrows, saved on request and opened in the image viewer
// on a click. Exists once; opening another lesson reloads it in place. Each
// load has its own number, and replies and downloads of an earlier load are
// dropped, so another lesson's picture is never shown.
class ViewNoteFormEx : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kWindowKey[] = u"ViewNoteFormEx";

  ViewNoteFormEx(std::string course_id, std::string course_type, QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override { return kWindowKey; }
  std::u16string GetWindowId() const override { return kWindowKey; }
  void InitWindow() override;

  void LoadNote(const std::string& course_id, const std::string& course_type);
  bool Shows(const std::string& course_id, const std::string& course_type) const;
  // Writes the shown picture on the helper thread; the message box tells when it
  // could not be written.
  void SaveCurrentImage(const QString& path);

  int CurrentIndex() const { return current_index_; }
  const QImage& CurrentImage() const { return current_image_; }
  QLabel* ImageLabel() const { return lb_image_note_; }
  QPushButton* LeftButton() const { return btn_left_; }
  QPushButton* RightButton() const { return btn_right_; }
  QPushButton* SaveButton() const { return btn_save_; }
  CommonBlankPage* EmptyPage() const { return empty_page_; }

signals:
  void SignalDownloadNoteEnd(int load, int total, int index, std::u16string path);
  void SignalGetCourseResEnd(int load, int code, std::u16string msg,
                             const std::vector<std::string>& urls);

public slots:
  void SlotShowNote(int load, int code, std::u16string msg, const std::vector<std::string>& urls);
  void SlotOnDownloadNoteEnd(int load, int total, int index, std::u16string path);
  void SlotShowLastImage();
  void SlotShowNextImage();
  void SlotSaveImage();

protected:
  bool eventFilter(QObject* object, QEvent* event) override;

private:
  void RequestNoteImages();
  void DownloadNoteImages(const std::vector<std::string>& urls);
  // A note picture as read from its file, and as the viewer shows it.
  struct NotePicture {
    QImage whole;
    QImage shown;
  };

  void ShowImageAt(int index);
  void OnPictureRead(const NotePicture& note);

  std::string course_id_;
  std::string course_type_;
  std::map<int, std::u16string> pictures_;
  int current_index_ = 0;
  int load_ = 0;
  int total_ = 0;
  QImage current_image_;
  // Only the read for the page shown is answered: changing the page makes a new
  // read or forgets the pending one.
  NewestDiskWork picture_reads_;
  QString save_folder_;
  QWidget* frame_ = nullptr;
  QWidget* wid_title_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QWidget* widget_2_ = nullptr;
  QPushButton* btn_left_ = nullptr;
  QWidget* wid_note_ = nullptr;
  QLabel* lb_image_note_ = nullptr;
  QPushButton* btn_right_ = nullptr;
  QPushButton* btn_save_ = nullptr;
  CommonBlankPage* empty_page_ = nullptr;
  LoadingPage* loading_ = nullptr;
};

// Finds or creates the window, loads the lesson unless it is on show already,
// and brings the window to the front.
ViewNoteFormEx* ShowViewNoteForm(const std::string& course_id, const std::string& course_type);
