#pragma once

namespace nim {

// The shapes of the SDK's C functions that the wrappers resolve by name.
extern "C" {
// A result or notification: its code and JSON text.
typedef void (*JsonCallbackFunction)(int code, const char* json, const void* user_data);
typedef void (*OperationFunction)(const char* params_json, const char* json_extension,
                                  JsonCallbackFunction callback, const void* user_data);
// A module's start or clean-up.
typedef bool (*SwitchFunction)(const char* json_extension);
}

}  // namespace nim
