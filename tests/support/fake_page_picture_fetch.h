#pragma once

#include <QImage>
#include <QString>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lesson/board/page_picture_fetch.h"

// Stands in for the board pages' picture fetch: it fetches only when the test says
// so, finishing on a thread of its own as the file fetcher does.
class FakePagePictureFetch {
public:
  struct Request {
    std::string url;
    std::string path;
    PagePictureDone done;
  };

  FakePagePictureFetch() {
    SetPagePictureFetch([this](const std::string& url, const std::string& folder,
                               const std::string& name, const PagePictureDone& done) {
      std::lock_guard<std::mutex> lock(mutex_);
      requests_.push_back({url, folder + name, done});
    });
  }
  ~FakePagePictureFetch() { SetPagePictureFetch(nullptr); }

  std::vector<std::string> Urls() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> urls;
    for (const Request& request : requests_) {
      urls.push_back(request.url);
    }
    return urls;
  }
  // Writes a picture for the request (or nothing when it fails) and reports it.
  void Finish(size_t index, bool ok) {
    Request request;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      request = requests_.at(index);
    }
    if (ok) {
      QImage picture(40, 30, QImage::Format_RGB32);
      picture.fill(Qt::blue);
      picture.save(QString::fromStdString(request.path), "PNG");
    }
    std::thread([request, ok] { request.done(ok ? request.path : std::string()); }).join();
  }

private:
  std::mutex mutex_;
  std::vector<Request> requests_;
};
