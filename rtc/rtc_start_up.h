#pragma once

#include <cstdint>
#include <string>

// Loads the ZEGO bridge library from the program's folder; without it the
// program runs on without ZEGO.
void LoadZegoBridge();
// Hands the bridge the application's ZEGO id and 32-byte sign (from the
// configuration) and the folder for the SDK's logs.
void ConfigureZegoBridge(uint32_t app_id, const std::string& app_sign,
                         const std::u16string& log_folder);
// Stops the SDK and unloads the library; the last step of shut-down.
void UnloadZegoBridge();
// Serves the NetEase chat channel's rooms and devices from the IM layer's room
// manager; after the IM SDK started.
void InstallNimChatChannelRooms();
// Signalling and the media engine's device manager take the one configured
// Agora application id; the engine a device manager rebuilds needs it too.
void SetAgoraAppId(const std::string& app_id);
// Where the Agora media engine meets other parties: the hub address and the CA
// file that verifies it; set once at start-up, with Agora signalling's.
void SetAgoraMediaHub(const std::string& hub_address, const std::string& ca_file);
// The main window starts the Agora media engine after sign-in, as the signed-in
// teacher's Agora user with her signalling key; its log goes to log_path.
void StartAgoraEngine(const std::string& app_id, const std::string& agora_user,
                      const std::string& signal_key, const std::u16string& log_path);
