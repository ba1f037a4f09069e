/*
 * Chooses where a callback runs: on the prompt poster, on the general poster, or directly in the
 * calling thread when neither is set. Both posters are kept behind one lock.
 */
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

CallbackPoster& PromptPoster() {
  static CallbackPoster poster;
  return poster;
}

void Hand(CallbackPoster& which, std::function<void()> callback) {
  // The poster is copied under the lock and called after its release. A callback run at once may
  // therefore call SetCallbackPoster or post again without a deadlock.
  CallbackPoster poster;
  {
    std::lock_guard<std::mutex> guard(PosterLock());
    poster = which ? which : Poster();
  }
  if (poster) {
    poster(std::move(callback));
  } else {
    callback();
  }
}

}  // namespace

void SetCallbackPoster(CallbackPoster poster, CallbackPoster prompt) {
  // One lock covers both assignments, so Hand can't pair a new poster with an old prompt one. A
  // copy that Hand already took may still run after this returns.
  std::lock_guard<std::mutex> guard(PosterLock());
  Poster() = std::move(poster);
  PromptPoster() = std::move(prompt);
}

void PostCallback(std::function<void()> callback) { Hand(Poster(), std::move(callback)); }

void PostPromptCallback(std::function<void()> callback) {
  Hand(PromptPoster(), std::move(callback));
}

}  // namespace nim
