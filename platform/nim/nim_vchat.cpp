/*
 * Drives the SDK's audio and video calls, finding the SDK's functions by name at run time.
 * Requests take three paths: SdkCall for operations and registrations, CallNow for functions that
 * answer before they return, and direct calls for start-up, the camera and the raw data callbacks.
 * Arguments mostly travel as one JSON object, in which the caller's extension forms the base. The
 * only state kept here is the map of device-status callbacks, guarded by a mutex and shared by the
 * methods that add and remove them and by the event reader.
 */
#include "platform/nim/nim_vchat.h"

#include <map>
#include <mutex>

#include "platform/nim/nim_json.h"
#include "platform/nim/nim_res_code_def.h"
#include "platform/nim/nim_sdk_call.h"
#include "platform/nim/nim_sdk_functions.h"
#include "platform/nim/nim_sdk_library.h"

namespace nim {

namespace {

extern "C" {
// Capture and data callbacks are registered through this shape, with C linkage to match the SDK's
// functions.
typedef void (*DataRegisterFunction)(bool capture, const char* json_extension, void* callback,
                                     const void* user_data);
}

// Valid device types run from 0 to 3.
constexpr int kDeviceTypes = 4;

// Starts as an empty object with code 0, so getters can read the JSON even if the function was not
// found.
struct Answer {
  bool found = false;
  int code = 0;
  Json::Value json{Json::objectValue};
};

extern "C" void OnAnswer(int code, const char* json, const void* user_data) {
  // The pointer is the Answer that CallNow passed as user data. It lives on CallNow's stack, so
  // this must not run after CallNow has returned.
  auto* answer = static_cast<Answer*>(const_cast<void*>(user_data));
  answer->code = code;
  answer->json = ReadJsonObject(json != nullptr ? json : "");
}

// A call the SDK answers before it returns, so its answer is read here, on the caller's thread.
Answer CallNow(const char* name, const Json::Value& params) {
  Answer answer;
  auto function = reinterpret_cast<OperationFunction>(SdkLibrary::Resolve(name));
  if (function != nullptr) {
    // Records that the function exists, not that it succeeded; success has to be read from the
    // code.
    answer.found = true;
    // The temporary JSON text lives until the end of this statement, and so for the whole call.
    function(WriteJson(params).c_str(), "", &OnAnswer, &answer);
  }
  return answer;
}

bool Exists(const char* name) { return SdkLibrary::Resolve(name) != nullptr; }

Json::Value Typed(int type) {
  Json::Value params(Json::objectValue);
  params["type"] = type;
  return params;
}

// The device-status callbacks, one per type: the SDK's status registration is
// bound to the type, each delivering into its own slot.
std::mutex g_status_lock;
// Call this with g_status_lock held. The map is never destroyed, so an event that arrives during
// shutdown still finds it.
std::map<int, VChat::DeviceStatusCallback>& StatusCallbacks() {
  static auto* callbacks = new std::map<int, VChat::DeviceStatusCallback>();
  return *callbacks;
}

// Gives the callback the code, the channel id and the whole reply as JSON text.
SdkJsonCallback ReadOpt2(const VChat::Opt2Callback& callback) {
  return ReadInto(callback, [](int code, const Json::Value& json) {
    return std::make_tuple(code, GetInt64(json, "channel_id"), WriteJson(json));
  });
}

}  // namespace

bool VChat::Init(const std::string& json_extension) {
  auto function = reinterpret_cast<SwitchFunction>(SdkLibrary::Resolve("nim_vchat_init"));
  // False means either that the function was not found or that the SDK refused.
  return function != nullptr && function(json_extension.c_str());
}

void VChat::Cleanup(const std::string& json_extension) {
  auto function = reinterpret_cast<SwitchFunction>(SdkLibrary::Resolve("nim_vchat_cleanup"));
  if (function != nullptr) {
    function(json_extension.c_str());
  }
}

void VChat::SetCbFunc(const SessionEventCallback& callback) {
  SdkCall::Register(
      "nim_vchat_set_cb_func", "", ReadInto(callback, [](int, const Json::Value& json) {
        // Type, channel and code all come from the event's JSON; the code passed beside it is
        // ignored.
        return std::make_tuple(GetInt(json, "type"), GetInt64(json, "channel_id"),
                               GetInt(json, "code"), WriteJson(Member(json, "content")));
      }));
}

void VChat::SetVideoDataCb(bool capture, VideoDataCallback callback) {
  auto function =
      reinterpret_cast<DataRegisterFunction>(SdkLibrary::Resolve("nim_vchat_set_video_data_cb"));
  if (function != nullptr) {
    // The function pointer goes to the SDK as it is, with no JSON reader between and null as user
    // data, so the callback must match the SDK's own signature.
    function(capture, "", reinterpret_cast<void*>(callback), nullptr);
  }
}

void VChat::SetCamera(const nim_vchat_camera* camera) {
  using Function = void (*)(const nim_vchat_camera*);
  // Makes sure the library is loaded before the function is looked up; if loading fails, the
  // camera is not passed on.
  if (!SdkLibrary::Load()) {
    return;
  }
  auto function = reinterpret_cast<Function>(SdkLibrary::Resolve("nim_vchat_set_camera"));
  if (function != nullptr) {
    function(camera);
  }
}

void VChat::SetAudioDataCb(bool capture, AudioDataCallback callback,
                           const std::string& json_extension) {
  auto function =
      reinterpret_cast<DataRegisterFunction>(SdkLibrary::Resolve("nim_vchat_set_audio_data_cb"));
  if (function != nullptr) {
    function(capture, json_extension.c_str(), reinterpret_cast<void*>(callback), nullptr);
  }
}

void VChat::CreateRoom(const std::string& room_name, const std::string& custom_info,
                       const std::string& json_extension, const Opt2Callback& callback) {
  // Named arguments are written after the extension and win over it: an extension with room_name
  // "a" and an argument "b" sends "b". The extension argument of the call is then empty, as its
  // members are already merged.
  Json::Value params = ReadJsonObject(json_extension);
  params["room_name"] = room_name;
  params["custom_info"] = custom_info;
  SdkCall::Operation("nim_vchat_create_room", params, "", ReadOpt2(callback));
}

bool VChat::JoinRoom(int mode, const std::string& room_name, const std::string& json_extension,
                     const Opt2Callback& callback) {
  // Checked before anything is sent, so on false the callback is never handed over.
  if (!Exists("nim_vchat_join_room")) {
    return false;
  }
  Json::Value params = ReadJsonObject(json_extension);
  params["mode"] = mode;
  params["room_name"] = room_name;
  SdkCall::Operation("nim_vchat_join_room", params, "", ReadOpt2(callback));
  return true;
}

void VChat::End(const std::string& json_extension) {
  // With no callback, the outcome of ending the call is not reported here.
  SdkCall::Operation("nim_vchat_end", ReadJsonObject(json_extension), "", nullptr);
}

bool VChat::Start(int mode, const std::string& apns_text, const std::string& custom_info,
                  const std::string& json_extension) {
  Json::Value params = ReadJsonObject(json_extension);
  params["mode"] = mode;
  params["apns_text"] = apns_text;
  params["custom_info"] = custom_info;
  SdkCall::Operation("nim_vchat_start", params, "", nullptr);
  // Tells just whether the SDK has the function. Whether the call itself went through is not known
  // from this result, and the same holds for CalleeAck and Control.
  return Exists("nim_vchat_start");
}

bool VChat::CalleeAck(int64_t channel_id, bool accept, const std::string& json_extension) {
  Json::Value params = ReadJsonObject(json_extension);
  // The cast picks the JSON library's own 64-bit type, as int64_t may be a different type of the
  // same size and make the assignment ambiguous.
  params["channel_id"] = static_cast<Json::Int64>(channel_id);
  params["accept"] = accept;
  SdkCall::Operation("nim_vchat_callee_ack", params, "", nullptr);
  return Exists("nim_vchat_callee_ack");
}

bool VChat::Control(int64_t channel_id, int type) {
  Json::Value params(Json::objectValue);
  params["channel_id"] = static_cast<Json::Int64>(channel_id);
  params["type"] = type;
  SdkCall::Operation("nim_vchat_control", params, "", nullptr);
  return Exists("nim_vchat_control");
}

void VChat::EnumDeviceDevpath(int type, const EnumDeviceCallback& callback) {
  const Answer answer = CallNow("nim_vchat_enum_device_devpath", Typed(type));
  if (answer.found && callback) {
    // Runs on the caller's thread before this method returns. The device list is passed on as JSON
    // text, and nothing is called if the function is missing.
    callback(answer.code == kNIMResSuccess, type, WriteJson(Member(answer.json, "devices")));
  }
}

void VChat::StartDevice(int type, const std::string& device_path, unsigned int fps,
                        const std::string& json_extension, const StartDeviceCallback& callback) {
  Json::Value params = ReadJsonObject(json_extension);
  params["type"] = type;
  params["path"] = device_path;
  params["fps"] = fps;
  const Answer answer = CallNow("nim_vchat_start_device", params);
  if (answer.found && callback) {
    // The answer is already known here, but it goes out through SdkCall::Deliver instead of a
    // direct call. The callback and type are captured by value, so they do not depend on this
    // frame.
    SdkCall::Deliver(
        [callback, type](int code, const Json::Value&) {
          callback(type, code == kNIMResSuccess, code);
        },
        answer.code, WriteJson(answer.json));
  }
}

void VChat::EndDevice(int type) { CallNow("nim_vchat_end_device", Typed(type)); }

void VChat::AddDeviceStatusCb(int type, const DeviceStatusCallback& callback) {
  // Types outside 0 to 3 are ignored, so 4 neither enters the map nor reaches the SDK.
  if (type < 0 || type >= kDeviceTypes) {
    return;
  }
  {
    std::lock_guard<std::mutex> guard(g_status_lock);
    // Stored before the SDK is asked, so an event that comes at once finds its callback. A second
    // callback for the same type replaces the first.
    StatusCallbacks()[type] = callback;
  }
  // The SDK's registrations of all types share one slot; the event names its type.
  SdkCall::SteppedOperation(
      "nim_vchat_add_device_status_cb", Typed(type), "", [](int, const Json::Value& json) {
        // Taken from the event and not from the outer parameter, because whichever registration is
        // in place has to serve all types.
        const int type = GetInt(json, "type");
        DeviceStatusCallback status;
        {
          std::lock_guard<std::mutex> guard(g_status_lock);
          auto found = StatusCallbacks().find(type);
          if (found != StatusCallbacks().end()) {
            // Copied under the lock and called after it is released. The mutex is not recursive,
            // so a callback that adds or removes a status callback would otherwise deadlock.
            status = found->second;
          }
        }
        if (status) {
          status(type, static_cast<unsigned int>(GetInt(json, "status")), GetString(json, "path"));
        }
      });
}

void VChat::RemoveDeviceStatusCb(int type) {
  {
    std::lock_guard<std::mutex> guard(g_status_lock);
    // Erased before the SDK is told, so events arriving in between find no callback. One already
    // copied out by the event reader can still run once more.
    StatusCallbacks().erase(type);
  }
  SdkCall::Operation("nim_vchat_remove_device_status_cb", Typed(type), "", nullptr);
}

void VChat::SetAudioVolumn(unsigned char volume, bool capture) {
  Json::Value params(Json::objectValue);
  params["volume"] = volume;
  params["capture"] = capture;
  CallNow("nim_vchat_set_audio_volumn", params);
}

unsigned char VChat::GetAudioVolumn(bool capture) {
  Json::Value params(Json::objectValue);
  params["capture"] = capture;
  // The volume is read from the answer's JSON; if the function is missing, that is the empty
  // object an Answer starts with.
  return static_cast<unsigned char>(
      GetInt(CallNow("nim_vchat_get_audio_volumn", params).json, "volume"));
}

void VChat::SetAudioInputAutoVolumn(bool auto_volume) {
  Json::Value params(Json::objectValue);
  params["auto"] = auto_volume;
  CallNow("nim_vchat_set_audio_input_auto_volumn", params);
}

void VChat::SetAudioMute(bool mute) {
  Json::Value params(Json::objectValue);
  params["mute"] = mute;
  CallNow("nim_vchat_set_audio_mute", params);
}

bool VChat::IsAudioMuted() {
  // The state is asked of the SDK on each call and not remembered from SetAudioMute.
  return GetBool(CallNow("nim_vchat_audio_mute_enabled", Json::Value(Json::objectValue)).json,
                 "mute");
}

bool VChat::SetTalkingMode(int mode, const std::string& json_extension) {
  Json::Value params = ReadJsonObject(json_extension);
  params["mode"] = mode;
  const Answer answer = CallNow("nim_vchat_set_talking_mode", params);
  // True needs both a function that was found and its success code.
  return answer.found && answer.code == kNIMResSuccess;
}

void VChat::SetViewerMode(bool viewer) {
  Json::Value params(Json::objectValue);
  params["viewer"] = viewer;
  CallNow("nim_vchat_set_viewer_mode", params);
}

bool VChat::GetViewerMode() {
  return GetBool(CallNow("nim_vchat_get_viewer_mode", Json::Value(Json::objectValue)).json,
                 "viewer");
}

void VChat::SetMemberBlacklist(const std::string& uid, bool add, bool audio_only,
                               const std::string& json_extension, const OptCallback& callback) {
  Json::Value params = ReadJsonObject(json_extension);
  params["uid"] = uid;
  params["add"] = add;
  params["audio_only"] = audio_only;
  const Answer answer = CallNow("nim_vchat_set_member_in_blacklist", params);
  // As in StartDevice, a missing function means no callback at all, and an answer goes out through
  // Deliver.
  if (answer.found && callback) {
    SdkCall::Deliver(
        [callback](int code, const Json::Value& json) {
          // Success is worked out from the code, which is passed on as well so that a failure can
          // be told apart.
          callback(code == kNIMResSuccess, code, WriteJson(json));
        },
        answer.code, WriteJson(answer.json));
  }
}

}  // namespace nim
