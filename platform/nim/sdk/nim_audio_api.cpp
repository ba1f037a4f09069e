/*
 * Gives C callers a flat interface to the single AudioModule instance. Operations turn their C
 * strings into std::string and return the module's bool unchanged, so no state is kept here.
 * Outcomes arrive separately, through callbacks stored by the registration functions that a macro
 * generates.
 */
#include "nim_audio_api.h"

#include "audio_module.h"
#include "nim_test_driver.h"

namespace {

// Building a std::string from null is undefined behaviour, so null becomes empty and the module
// cannot tell the two apart.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// The event is pasted after AudioModule::, so pass the bare enumerator. The JSON extension is
// ignored.
#define NIM_AUDIO_REGISTER(name, event)                                  \
  void name(const char*, nim_json_cb cb, const void* user_data) {        \
    NimTestDriver::NoteRegistration(#name);                              \
    AudioModule::Instance().Register(AudioModule::event, cb, user_data); \
  }

extern "C" {

void nim_audio_set_device(const nim_audio_device* device) {
  AudioModule::Instance().SetDevice(device);
}

bool nim_audio_init_module(const char* user_data_parent_path) {
  return AudioModule::Instance().Init(Text(user_data_parent_path));
}

bool nim_audio_uninit_module() { return AudioModule::Instance().Uninit(); }

bool nim_audio_play_audio(const char* file_path, const char* session_id, const char* msg_id,
                          int audio_format) {
  return AudioModule::Instance().Play(Text(file_path), Text(session_id), Text(msg_id),
                                      audio_format);
}

bool nim_audio_stop_play_audio() { return AudioModule::Instance().StopPlay(); }

// The unnamed last argument, loudness in the header, is dropped; only volume reaches the module.
bool nim_audio_start_capture(const char* session_id, const char* msg_id, int audio_format,
                             int volume, int) {
  return AudioModule::Instance().StartCapture(Text(session_id), Text(msg_id), audio_format, volume);
}

bool nim_audio_stop_capture() { return AudioModule::Instance().StopCapture(); }

bool nim_audio_cancel_audio(const char* file_path) {
  return AudioModule::Instance().Cancel(Text(file_path));
}

bool nim_audio_enum_capture_device() { return AudioModule::Instance().EnumCaptureDevices(); }

// Each line expands to a whole function definition, hence no semicolons; this one registers under
// AudioModule::kStartPlay.
NIM_AUDIO_REGISTER(nim_audio_reg_start_play_cb, kStartPlay)
NIM_AUDIO_REGISTER(nim_audio_reg_stop_play_cb, kStopPlay)
NIM_AUDIO_REGISTER(nim_audio_reg_start_capture_cb, kStartCapture)
NIM_AUDIO_REGISTER(nim_audio_reg_stop_capture_cb, kStopCapture)
NIM_AUDIO_REGISTER(nim_audio_reg_cancel_audio_cb, kCancel)
NIM_AUDIO_REGISTER(nim_audio_reg_enum_capture_device_cb, kDevices)

}  // extern "C"
