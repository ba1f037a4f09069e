/*
 * Turns calls made by function name into calls on the dynamically loaded SDK, and brings the
 * answers back as C++ callbacks. A request resolves its function first, then puts the callback
 * behind the user_data pointer: on the heap for a one-time answer, or in a per-name slot for
 * repeated notifications. The extern "C" handlers get that pointer back and either post the
 * callback with its code and JSON text or run it in place. Posted text is parsed when the posted
 * task runs, not on the thread that received it.
 */
#include "platform/nim/nim_sdk_call.h"

#include <map>
#include <memory>
#include <mutex>

#include "platform/nim/nim_callback_poster.h"
#include "platform/nim/nim_json.h"
#include "platform/nim/nim_sdk_functions.h"
#include "platform/nim/nim_sdk_library.h"

namespace nim {

namespace {

extern "C" {
typedef void (*RegisterFunction)(const char* json_extension, JsonCallbackFunction callback,
                                 const void* user_data);
typedef void (*UploadFunction)(const char* first, const char* json_extension,
                               JsonCallbackFunction result, const void* result_data,
                               JsonCallbackFunction progress, const void* progress_data);
}

// The two callbacks of one upload; its result frees them, and progress never
// comes after the result.
struct UploadCallbacks {
  SdkJsonCallback result;
  SdkJsonCallback progress;
};

// How a registration's notifications reach its callback.
enum class Delivery { kPosted, kPrompt, kDirect };

// One registration's callback; slots are never freed, so a notification racing a
// new registration still finds valid memory.
struct RegisteredSlot {
  std::mutex lock;
  SdkJsonCallback callback;
  Delivery delivery = Delivery::kPosted;
};

// Finds or creates the slot of a function name. Its own lock covers the map alone; the slot's
// contents have their own. The returned pointer stays good after the guard is released because
// nothing erases an entry.
RegisteredSlot* SlotOf(const char* name) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<RegisteredSlot>> slots;
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = slots[name];
  if (!slot) {
    slot = std::make_unique<RegisteredSlot>();
  }
  return slot.get();
}

extern "C" void OnOperationResult(int code, const char* json, const void* user_data) {
  // Takes back ownership of the callback allocated in CallOperation, so it is freed on return. A
  // second call with the same user_data would touch freed memory, which is why repeated reports go
  // through a slot instead.
  std::unique_ptr<SdkJsonCallback> callback(
      static_cast<SdkJsonCallback*>(const_cast<void*>(user_data)));
  SdkCall::Deliver(*callback, code, json != nullptr ? json : "");
}

extern "C" void OnDirectResult(int code, const char* json, const void* user_data) {
  std::unique_ptr<SdkJsonCallback> callback(
      static_cast<SdkJsonCallback*>(const_cast<void*>(user_data)));
  (*callback)(code, ReadJsonObject(json != nullptr ? json : ""));
}

extern "C" void OnUploadResult(int code, const char* json, const void* user_data) {
  std::unique_ptr<UploadCallbacks> callbacks(
      static_cast<UploadCallbacks*>(const_cast<void*>(user_data)));
  SdkCall::Deliver(callbacks->result, code, json != nullptr ? json : "");
}

extern "C" void OnUploadProgress(int code, const char* json, const void* user_data) {
  // Borrows the pair without owning it: further reports and the result still need it.
  const auto* callbacks = static_cast<const UploadCallbacks*>(user_data);
  SdkCall::Deliver(callbacks->progress, code, json != nullptr ? json : "");
}

extern "C" void OnNotification(int code, const char* json, const void* user_data) {
  auto* slot = static_cast<RegisteredSlot*>(const_cast<void*>(user_data));
  SdkJsonCallback callback;
  Delivery delivery = Delivery::kPosted;
  {
    // Copies the callback under the lock and runs it after release, so a callback that registers
    // again under the same name does not deadlock on this slot.
    std::lock_guard<std::mutex> guard(slot->lock);
    callback = slot->callback;
    delivery = slot->delivery;
  }
  if (!callback) {
    return;
  }
  const std::string text = json != nullptr ? json : "";
  switch (delivery) {
    case Delivery::kDirect:
      callback(code, ReadJsonObject(text));
      break;
    case Delivery::kPrompt:
      // The lambda holds its own copies, since the SDK's json pointer is not kept beyond this
      // call.
      PostPromptCallback([callback, code, text] { callback(code, ReadJsonObject(text)); });
      break;
    case Delivery::kPosted:
      SdkCall::Deliver(callback, code, text);
      break;
  }
}

void CallOperation(const char* name, const Json::Value& params, const std::string& extension,
                   SdkJsonCallback callback, JsonCallbackFunction result) {
  auto function = reinterpret_cast<OperationFunction>(SdkLibrary::Resolve(name));
  // Checked before anything is allocated: with no function there would be no result handler to
  // free the callback, which is dropped here without running.
  if (function == nullptr) {
    return;
  }
  const std::string params_text = WriteJson(params);
  if (!callback) {
    function(params_text.c_str(), extension.c_str(), nullptr, nullptr);
    return;
  }
  // Ownership of the new callback passes to the result handler, so result must be one that deletes
  // it, as OnOperationResult and OnDirectResult do.
  function(params_text.c_str(), extension.c_str(), result,
           new SdkJsonCallback(std::move(callback)));
}

void CallRegister(const char* name, const std::string& extension, SdkJsonCallback callback,
                  Delivery delivery) {
  auto function = reinterpret_cast<RegisterFunction>(SdkLibrary::Resolve(name));
  if (function == nullptr) {
    return;
  }
  RegisteredSlot* slot = SlotOf(name);
  {
    // The slot is filled before the SDK is called, so a notification arriving during the
    // registration itself already finds the new callback. An empty callback silences the event, as
    // OnNotification returns early on it.
    std::lock_guard<std::mutex> guard(slot->lock);
    slot->callback = std::move(callback);
    slot->delivery = delivery;
  }
  function(extension.c_str(), &OnNotification, slot);
}

}  // namespace

void SdkCall::Operation(const char* name, const Json::Value& params, const std::string& extension,
                        SdkJsonCallback callback) {
  CallOperation(name, params, extension, std::move(callback), &OnOperationResult);
}

void SdkCall::DirectOperation(const char* name, const Json::Value& params,
                              const std::string& extension, SdkJsonCallback callback) {
  CallOperation(name, params, extension, std::move(callback), &OnDirectResult);
}

void SdkCall::SteppedOperation(const char* name, const Json::Value& params,
                               const std::string& extension, SdkJsonCallback callback) {
  auto function = reinterpret_cast<OperationFunction>(SdkLibrary::Resolve(name));
  if (function == nullptr) {
    return;
  }
  RegisteredSlot* slot = SlotOf(name);
  {
    std::lock_guard<std::mutex> guard(slot->lock);
    // Leaves delivery alone: a slot used just by this method keeps the default kPosted.
    slot->callback = std::move(callback);
  }
  const std::string params_text = WriteJson(params);
  function(params_text.c_str(), extension.c_str(), &OnNotification, slot);
}

void SdkCall::UploadOperation(const char* name, const std::string& first,
                              const std::string& extension, SdkJsonCallback result,
                              SdkJsonCallback progress) {
  auto function = reinterpret_cast<UploadFunction>(SdkLibrary::Resolve(name));
  if (function == nullptr) {
    return;
  }
  if (!result && !progress) {
    function(first.c_str(), extension.c_str(), nullptr, nullptr, nullptr, nullptr);
    return;
  }
  // Must be read before progress is moved into the pair below, after which the parameter can no
  // longer tell.
  const bool reports = static_cast<bool>(progress);
  auto* callbacks = new UploadCallbacks{std::move(result), std::move(progress)};
  // OnUploadResult is passed even when result is empty, because it is what frees the pair; Deliver
  // then skips the empty callback.
  function(first.c_str(), extension.c_str(), &OnUploadResult, callbacks,
           reports ? &OnUploadProgress : nullptr, callbacks);
}

void SdkCall::Register(const char* name, const std::string& extension, SdkJsonCallback callback) {
  CallRegister(name, extension, std::move(callback), Delivery::kPosted);
}

void SdkCall::PromptRegister(const char* name, const std::string& extension,
                             SdkJsonCallback callback) {
  CallRegister(name, extension, std::move(callback), Delivery::kPrompt);
}

void SdkCall::DirectRegister(const char* name, const std::string& extension,
                             SdkJsonCallback callback) {
  CallRegister(name, extension, std::move(callback), Delivery::kDirect);
}

void SdkCall::Deliver(const SdkJsonCallback& callback, int code, const std::string& json) {
  if (!callback) {
    return;
  }
  PostCallback([callback, code, json] { callback(code, ReadJsonObject(json)); });
}

}  // namespace nim
