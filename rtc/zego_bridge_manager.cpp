/*
 * Carries calls from the program to the library's live room, and the room's events back. A call
 * reads the atomic room pointer once and forwards its arguments, or returns an empty answer when
 * the pointer is null. Events enter through the callbacks handed over in Login; most are copied
 * and posted to the UI-helper thread for the room manager, while publish quality goes straight
 * through on the SDK's thread. A room must be set by Init, InitFrom or UseLiveRoom before Login
 * has an effect, and UnInit takes it away again.
 */
#include "rtc/zego_bridge_manager.h"

#include <QLibrary>
#include <json/json.h>

#include <memory>
#include <new>
#include <utility>

#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "rtc/controller/zego_room_manager.h"

namespace {

constexpr char kLibraryName[] = "zego_bridge";

// The loaded bridge library, or null.
std::unique_ptr<QLibrary>& Library() {
  // Stays null when the room came from UseLiveRoom. Destroying a QLibrary does not unload it,
  // which is why the code calls unload explicitly.
  static std::unique_ptr<QLibrary> library;
  return library;
}

// A handle of 0 becomes a null pointer, meaning no window.
void* ToView(ZegoWindowHandle window) { return reinterpret_cast<void*>(window); }

// Reads a JSON object of id-to-name pairs. Text that does not parse, or is not an object, gives an
// empty map, and entries whose value is not a string are left out: {"m1":"Desk","m2":5} yields
// just m1.
ZegoDeviceMap ToDeviceMap(const std::string& text) {
  ZegoDeviceMap devices;
  Json::CharReaderBuilder builder;
  builder["allowComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  // The object check has to come before getMemberNames, which must not be called on an array or a
  // plain value.
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) || !root.isObject()) {
    return devices;
  }
  for (const std::string& id : root.getMemberNames()) {
    if (root[id].isString()) {
      devices[id] = UTF8ToUTF16(root[id].asString());
    }
  }
  return devices;
}

// Stream records made by the library die with it; the program keeps copies of its own.
ZegoStreamList OwnCopies(const ZegoStreamList& streams) {
  // Null entries are dropped and the order is kept, so three entries with a null in the middle
  // give two. make_shared runs in the program, so the code that later frees a copy does not live
  // in the library.
  ZegoStreamList copies;
  for (const auto& stream : streams) {
    if (stream) {
      copies.push_back(std::make_shared<ZegoStreamInfo>(*stream));
    }
  }
  return copies;
}

// The room manager is looked up when the task runs, on the UI-helper thread. The handler outlives
// the event that made it, so it must hold its data by value.
void PostToRoomManager(std::function<void(ZegoRoomManager&)> handler) {
  PostTask(kThreadUiHelper,
           [handler = std::move(handler)] { handler(*ZegoRoomManager::GetInstance()); });
}

}  // namespace

ZegoBridgeManager* ZegoBridgeManager::GetInstance() {
  static ZegoBridgeManager manager;
  return &manager;
}

void ZegoBridgeManager::Init() {
  // Folder and name are joined without a separator, so the folder has to end with one.
  InitFrom(QString::fromStdU16String(GetAppDirectory()) + kLibraryName);
}

bool ZegoBridgeManager::InitFrom(const QString& library_path) {
  // Also true after UseLiveRoom: a room already in place is kept and the path is not looked at.
  if (live_room_ != nullptr) {
    return true;
  }
  // Held locally until a room exists, so a failed attempt leaves the manager's state as it was.
  auto library = std::make_unique<QLibrary>(library_path);
  if (!library->load()) {
    return false;
  }
  auto create = reinterpret_cast<CreateZegoLiveRoomExportFunc>(
      library->resolve(kCreateZegoLiveRoomExportName));
  // A missing export and a factory that returns null both end in the same failure branch.
  IZegoLiveRoom* live_room = create == nullptr ? nullptr : create();
  if (live_room == nullptr) {
    library->unload();
    return false;
  }
  // The room pointer is stored last: a thread that sees it non-null also sees the library and the
  // ownership flag already set.
  Library() = std::move(library);
  owns_live_room_ = true;
  live_room_ = live_room;
  LOG_LINE(LV_INF, u"ZegoBridge Init Success!");
  return true;
}

// Clearing the ownership flag makes UnInit stop this room but neither free it nor unload a library
// for it.
void ZegoBridgeManager::UseLiveRoom(IZegoLiveRoom* live_room) {
  owns_live_room_ = false;
  live_room_ = live_room;
}

bool ZegoBridgeManager::Loaded() const { return live_room_ != nullptr; }

void ZegoBridgeManager::SetAppInfo(uint32_t app_id, const unsigned char* app_sign) {
  // One read serves both the check and the call, so the pointer cannot turn null between them. The
  // other forwarding methods follow the same pattern.
  if (IZegoLiveRoom* room = live_room_) {
    room->SetAppInfo(app_id, app_sign);
  }
}

void ZegoBridgeManager::SetLogDir(const std::u16string& folder) {
  if (IZegoLiveRoom* room = live_room_) {
    // The path is converted to the system's local 8-bit encoding. The temporary buffer lasts until
    // the call returns.
    room->SetLogDir(QString::fromStdU16String(folder).toLocal8Bit().constData());
  }
}

// Binds the room's events to this object's On... methods. The placeholders keep the library's
// argument order, so a change to a handler's parameters has to be matched here.
ZegoLiveRoomCallbacks ZegoBridgeManager::MakeCallbacks() {
  using std::placeholders::_1;
  using std::placeholders::_2;
  using std::placeholders::_3;
  using std::placeholders::_4;
  ZegoLiveRoomCallbacks callbacks;
  callbacks.on_init_sdk = ToWeakCallback(std::bind(&ZegoBridgeManager::OnInitSdk, this, _1));
  callbacks.on_login_room =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnLoginRoom, this, _1, _2, _3));
  callbacks.on_logout_room =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnLogoutRoom, this, _1, _2));
  callbacks.on_kick_out = ToWeakCallback(std::bind(&ZegoBridgeManager::OnKickOut, this, _1, _2));
  callbacks.on_disconnect =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnDisconnect, this, _1, _2));
  callbacks.on_stream_updated =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnStreamUpdated, this, _1, _2, _3));
  callbacks.on_publish_state =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnPublishState, this, _1, _2));
  callbacks.on_mix_stream =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnMixStream, this, _1, _2));
  callbacks.on_play_state =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnPlayState, this, _1, _2));
  callbacks.on_join_live_request =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnJoinLiveRequest, this, _1, _2, _3, _4));
  callbacks.on_join_live_response =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnJoinLiveResponse, this, _1, _2, _3, _4));
  callbacks.on_device_state =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnDeviceState, this, _1, _2, _3));
  callbacks.on_publish_quality =
      ToWeakCallback(std::bind(&ZegoBridgeManager::OnPublishQuality, this, _1));
  return callbacks;
}

void ZegoBridgeManager::Login(const std::string& user_name, const std::string& user_id) {
  IZegoLiveRoom* room = live_room_;
  if (room == nullptr) {
    return;
  }
  // The callbacks go in together with the user, so events can reach the manager from this call on.
  // The SDK's own result comes separately, through OnInitSdk.
  room->Init(user_name.c_str(), user_id.c_str(), MakeCallbacks());
  LOG_LINE(LV_INF, u"Zego Login Success!");
}

// Stops the SDK but keeps the room and the library, so Login can be called again without another
// Init; UnInit is the full teardown.
void ZegoBridgeManager::Logout() {
  if (IZegoLiveRoom* room = live_room_) {
    room->UnInit();
    LOG_LINE(LV_INF, u"Zego Logout Success!");
  }
}

// The exchange empties the pointer before teardown starts, so later calls find no room and a
// second UnInit skips the teardown.
void ZegoBridgeManager::UnInit() {
  // The SDK stops first: no event of the library may run once it is unloaded.
  if (IZegoLiveRoom* room = live_room_.exchange(nullptr)) {
    room->UnInit();
    // A room supplied through UseLiveRoom is left to its owner. For an owned one the order
    // matters: UnInit needs the library's code, so it runs before unload, and the memory is
    // released last.
    if (owns_live_room_ && Library()) {
      Library()->unload();
      Library().reset();
      // Made by the library's new; holds nothing of its own after UnInit, so
      // its memory goes without a destructor, which lived in the library.
      ::operator delete(static_cast<void*>(room));
    }
  }
  owns_live_room_ = false;
  LOG_LINE(LV_INF, u"ZegoBridge UnInit Success!");
}

// The role is passed on unchanged; the room manager's constants are 1 for anchor and 2 for
// audience. The returned bool answers the call itself, while the login's code and the room's
// streams arrive through OnLoginRoom.
bool ZegoBridgeManager::LoginRoom(const std::string& room_id, const std::string& room_name,
                                  int role) {
  IZegoLiveRoom* room = live_room_;
  return room != nullptr && room->LoginRoom(room_id.c_str(), room_name.c_str(), role);
}

bool ZegoBridgeManager::LogoutRoom() {
  IZegoLiveRoom* room = live_room_;
  return room != nullptr && room->LogoutRoom();
}

int ZegoBridgeManager::RequestJoinLive() {
  IZegoLiveRoom* room = live_room_;
  return room == nullptr ? 0 : room->RequestJoinLive();
}

// The sequence ties the answer to one request; OnJoinLiveRequest brings it in.
void ZegoBridgeManager::RespondJoinLiveReq(int sequence, int answer) {
  if (IZegoLiveRoom* room = live_room_) {
    room->RespondJoinLiveReq(sequence, answer);
  }
}

void ZegoBridgeManager::StartPublishing(const std::string& title, const std::string& stream_id,
                                        ZegoWindowHandle window) {
  if (IZegoLiveRoom* room = live_room_) {
    room->StartPublishing(title.c_str(), stream_id.c_str(), ToView(window));
  }
}

void ZegoBridgeManager::StopPublishing() {
  if (IZegoLiveRoom* room = live_room_) {
    room->StopPublishing();
  }
}

bool ZegoBridgeManager::IsPublishing() {
  IZegoLiveRoom* room = live_room_;
  return room != nullptr && room->IsPublishing();
}

void ZegoBridgeManager::SetPreviewView(ZegoWindowHandle window) {
  if (IZegoLiveRoom* room = live_room_) {
    room->SetPreviewView(ToView(window));
  }
}

void ZegoBridgeManager::StartPreview() {
  if (IZegoLiveRoom* room = live_room_) {
    room->StartPreview();
  }
}

void ZegoBridgeManager::StopPreview() {
  if (IZegoLiveRoom* room = live_room_) {
    room->StopPreview();
  }
}

void ZegoBridgeManager::EnableCamera(bool on) {
  if (IZegoLiveRoom* room = live_room_) {
    room->EnableCamera(on);
  }
}

void ZegoBridgeManager::StartPlayingStream(const std::string& stream_id, ZegoWindowHandle window) {
  if (IZegoLiveRoom* room = live_room_) {
    room->StartPlayingStream(stream_id.c_str(), ToView(window));
  }
}

void ZegoBridgeManager::StopPlayingStream(const std::string& stream_id) {
  if (IZegoLiveRoom* room = live_room_) {
    room->StopPlayingStream(stream_id.c_str());
  }
}

// Sends the complete list of inputs as a JSON array in the given order: inputs a and b become
// ["a","b"]. The result comes back through OnMixStream.
void ZegoBridgeManager::MixStream(const std::string& output_stream_id,
                                  const std::vector<std::string>& inputs) {
  IZegoLiveRoom* room = live_room_;
  if (room == nullptr) {
    return;
  }
  Json::Value list;
  for (const std::string& input : inputs) {
    list.append(input);
  }
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  room->MixStream(output_stream_id.c_str(), Json::writeString(writer, list).c_str());
}

void ZegoBridgeManager::StopMixStream(const std::string& output_stream_id) {
  if (IZegoLiveRoom* room = live_room_) {
    room->StopMixStream(output_stream_id.c_str());
  }
}

// An empty map can mean no library, no devices or text that could not be read; the three device
// lists share this.
ZegoDeviceMap ZegoBridgeManager::GetMicDevices() {
  IZegoLiveRoom* room = live_room_;
  return room == nullptr ? ZegoDeviceMap() : ToDeviceMap(room->GetAudioInputDeviceList());
}

ZegoDeviceMap ZegoBridgeManager::GetSpeakerDevices() {
  IZegoLiveRoom* room = live_room_;
  return room == nullptr ? ZegoDeviceMap() : ToDeviceMap(room->GetAudioOutputDeviceList());
}

ZegoDeviceMap ZegoBridgeManager::GetCameraDevices() {
  IZegoLiveRoom* room = live_room_;
  return room == nullptr ? ZegoDeviceMap() : ToDeviceMap(room->GetVideoDeviceList());
}

std::string ZegoBridgeManager::GetDefaultMicId() {
  IZegoLiveRoom* room = live_room_;
  return room == nullptr ? std::string() : room->GetDefaultAudioInputDeviceId();
}

std::string ZegoBridgeManager::GetDefaultSpeakerId() {
  IZegoLiveRoom* room = live_room_;
  return room == nullptr ? std::string() : room->GetDefaultAudioOutputDeviceId();
}

void ZegoBridgeManager::SetMic(const std::string& device_id) {
  if (IZegoLiveRoom* room = live_room_) {
    room->SetAudioInputDevice(device_id.c_str());
  }
}

void ZegoBridgeManager::SetSpeaker(const std::string& device_id) {
  if (IZegoLiveRoom* room = live_room_) {
    room->SetAudioOutputDevice(device_id.c_str());
  }
}

void ZegoBridgeManager::SelectCamera(const std::string& device_id) {
  if (IZegoLiveRoom* room = live_room_) {
    room->SelectVideoDevice(device_id.c_str());
  }
}

// 0 is also the answer without a room, so check Loaded where silence and absence must be told
// apart.
int ZegoBridgeManager::GetMicVolume(const std::string& device_id) {
  IZegoLiveRoom* room = live_room_;
  return room == nullptr ? 0 : room->GetMicDeviceVolume(device_id.c_str());
}

void ZegoBridgeManager::SetMicVolume(const std::string& device_id, int volume) {
  if (IZegoLiveRoom* room = live_room_) {
    room->SetMicDeviceVolume(device_id.c_str(), volume);
  }
}

int ZegoBridgeManager::GetSpeakerVolume(const std::string& device_id) {
  IZegoLiveRoom* room = live_room_;
  return room == nullptr ? 0 : room->GetSpeakerDeviceVolume(device_id.c_str());
}

void ZegoBridgeManager::SetSpeakerVolume(const std::string& device_id, int volume) {
  if (IZegoLiveRoom* room = live_room_) {
    room->SetSpeakerDeviceVolume(device_id.c_str(), volume);
  }
}

float ZegoBridgeManager::GetCaptureSoundLevel() {
  IZegoLiveRoom* room = live_room_;
  return room == nullptr ? 0.0f : room->GetCaptureSoundLevel();
}

void ZegoBridgeManager::EnableLoopback(bool on) {
  if (IZegoLiveRoom* room = live_room_) {
    room->EnableLoopback(on);
  }
}

void ZegoBridgeManager::SetPublishStreamExtraInfo(const std::string& extra_info) {
  if (IZegoLiveRoom* room = live_room_) {
    room->SetPublishStreamExtraInfo(extra_info.c_str());
  }
}

// Calls the room's SetVideoDevice, whereas SelectCamera calls SelectVideoDevice; they are separate
// library calls and not interchangeable here.
void ZegoBridgeManager::SetVideoDevice(const std::string& device_id) {
  if (IZegoLiveRoom* room = live_room_) {
    room->SetVideoDevice(device_id.c_str());
  }
}

void ZegoBridgeManager::OnInitSdk(int result) {
  PostToRoomManager([=](ZegoRoomManager& rooms) { rooms.OnInitSdk(result); });
}

// The streams are copied here, on the SDK's thread, before posting, because the library's records
// may be gone by the time the task runs.
void ZegoBridgeManager::OnLoginRoom(int code, std::string room_id, ZegoStreamList streams) {
  PostToRoomManager([code, room_id = std::move(room_id), streams = OwnCopies(streams)](
                        ZegoRoomManager& rooms) { rooms.OnLoginRoom(code, room_id, streams); });
}

// Capturing by value copies the id into the task; a reference would dangle, since the parameter
// ends with this call.
void ZegoBridgeManager::OnLogoutRoom(int code, std::string room_id) {
  PostToRoomManager([=](ZegoRoomManager& rooms) { rooms.OnLogoutRoom(code, room_id); });
}

void ZegoBridgeManager::OnKickOut(int reason, std::string room_id) {
  PostToRoomManager([=](ZegoRoomManager& rooms) { rooms.OnKickOut(reason, room_id); });
}

void ZegoBridgeManager::OnDisconnect(int code, std::string room_id) {
  PostToRoomManager([=](ZegoRoomManager& rooms) { rooms.OnDisconnect(code, room_id); });
}

// Makes its copies before posting, as OnLoginRoom does. The room manager names two update types:
// 2001 for added streams and 2002 for deleted ones.
void ZegoBridgeManager::OnStreamUpdated(std::string room_id, ZegoStreamList streams,
                                        int update_type) {
  PostToRoomManager([room_id = std::move(room_id), streams = OwnCopies(streams),
                     update_type](ZegoRoomManager& rooms) {
    rooms.OnStreamUpdated(room_id, streams, update_type);
  });
}

void ZegoBridgeManager::OnPublishState(int state_code, std::string stream_id) {
  PostToRoomManager([=](ZegoRoomManager& rooms) { rooms.OnPublishState(state_code, stream_id); });
}

void ZegoBridgeManager::OnMixStream(int code, std::string output_stream_id) {
  PostToRoomManager([=](ZegoRoomManager& rooms) { rooms.OnMixStream(code, output_stream_id); });
}

void ZegoBridgeManager::OnPlayState(int state_code, std::string stream_id) {
  PostToRoomManager([=](ZegoRoomManager& rooms) { rooms.OnPlayState(state_code, stream_id); });
}

void ZegoBridgeManager::OnJoinLiveRequest(int sequence, std::string user_id, std::string user_name,
                                          std::string room_id) {
  PostToRoomManager([=](ZegoRoomManager& rooms) {
    rooms.OnJoinLiveRequest(sequence, user_id, user_name, room_id);
  });
}

// The sequence comes last here but first in OnJoinLiveRequest; both are ints alongside a code, so
// a swap would still compile.
void ZegoBridgeManager::OnJoinLiveResponse(int code, std::string user_id, std::string user_name,
                                           int sequence) {
  PostToRoomManager([=](ZegoRoomManager& rooms) {
    rooms.OnJoinLiveResponse(code, user_id, user_name, sequence);
  });
}

// Device changes are accepted and ignored; the device lists are read afresh on request.
void ZegoBridgeManager::OnDeviceState(std::string /*device_id*/, std::string /*device_name*/,
                                      int /*state*/) {}

// Skips the posting used by the other room events, so OnNetStatus runs on the SDK's thread and
// must not rely on being on the UI-helper thread.
void ZegoBridgeManager::OnPublishQuality(int quality) {
  ZegoRoomManager::GetInstance()->OnNetStatus(quality);
}
