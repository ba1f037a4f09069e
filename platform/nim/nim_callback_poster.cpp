#include "platform/nim/nim_callback_poster.h"

#include <mutex>

namespace nim {

namespace {

std::mutex& PosterLock() {
  static std::mutex lock;
  return lock;
}

CallbackPoster& Poster() {
  static CallbackPoster poster;
  return poster;
}

}  // namespace

void SetCallbackPoster(CallbackPoster poster) {
  std::lock_guard<std::mutex> guard(PosterLock());
  Poster() = std::move(poster);
}

void PostCallback(std::function<void()> callback) {
  CallbackPoster poster;
  {
    std::lock_guard<std::mutex> guard(PosterLock());
    poster = Poster();
  }
  if (poster) {
    poster(std::move(callback));
  } else {
    callback();
  }
}

}  // namespace nim
