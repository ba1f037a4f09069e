#pragma once

#include <functional>

namespace nim {

using CallbackPoster = std::function<void(std::function<void()>)>;

// Where the SDK's results and notifications are handed over: IM start-up posts
// them to its task thread; with no poster they run on the SDK's own thread.
void SetCallbackPoster(CallbackPoster poster);
void PostCallback(std::function<void()> callback);

}  // namespace nim
