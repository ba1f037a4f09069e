#pragma once

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "my_student/student_picture_fetch.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/msg_box_texts.h"
#include "tests/support/scratch_folder.h"

// Takes every picture download in place of the network; a test answers each
// with a local path (or "" for a failure) in the order it likes.
class PictureRecorder {
public:
  struct Fetch {
    std::string url;
    std::string folder;
    std::string name;
    StudentPictureDone done;
  };

  PictureRecorder() {
    SetStudentPictureFetcher([this](const std::string& url, const std::string& folder,
                                    const std::string& name, StudentPictureDone done) {
      std::lock_guard<std::mutex> hold(lock_);
      fetches_.push_back({url, folder, name, std::move(done)});
    });
  }
  ~PictureRecorder() { SetStudentPictureFetcher({}); }

  size_t Count() const {
    std::lock_guard<std::mutex> hold(lock_);
    return fetches_.size();
  }
  Fetch At(size_t index) const {
    std::lock_guard<std::mutex> hold(lock_);
    return fetches_.at(index);
  }
  // The answer comes queued on the GUI thread, as from the download's thread;
  // it is delivered before Answer returns.
  void Answer(size_t index, const std::string& path) const {
    At(index).done(path);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }

private:
  mutable std::mutex lock_;
  std::vector<Fetch> fetches_;
};

// The service for the student pages, which hear every answer queued to the GUI thread.
using StudentRequests = GuiHeardRequests;

// A picture file of one colour in the test folder.
inline std::string StudentTestPicture(const QString& name, Qt::GlobalColor color,
                                      QSize size = QSize(40, 30)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(color);
  const QString path = WriteTestFile(name, QByteArray());
  image.save(path, "PNG");
  return path.toStdString();
}
