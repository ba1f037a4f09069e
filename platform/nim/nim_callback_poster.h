#pragma once

#include <functional>

namespace nim {

using CallbackPoster = std::function<void(std::function<void()>)>;

// Where the SDK's results and notifications are handed over: IM start-up posts
// them to its task thread; with no poster they run on the SDK's own thread.
// prompt, when set, takes the notifications registered as prompt ones (a session's
// received data and control texts): it may run one at once on the SDK's thread,
// though never before what the poster took earlier. Without it they go to the
// poster.
void SetCallbackPoster(CallbackPoster poster, CallbackPoster prompt = nullptr);
void PostCallback(std::function<void()> callback);
void PostPromptCallback(std::function<void()> callback);

}  // namespace nim
