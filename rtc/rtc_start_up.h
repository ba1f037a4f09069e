#pragma once

#include <cstdint>
#include <string>

#include "foundation/app_config_file.h"

class StartUpPlan;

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

// The bridge loads right after the splash and learns the application's id and
// sign once server time and the hosts are settled; it is unloaded last.
void FillZegoSteps(StartUpPlan& plan, const AppConfigFile::Values& values);
// Signalling reaches other parties through the configured hub; the main window
// starts the media engine once per sign-in.
void FillAgoraSteps(StartUpPlan& plan, const AppConfigFile::Values& values);
// Every vendor reaches other parties through the configured hub: signalling and
// the Agora media engine are told; the ZEGO SDK, whose calls have no place for
// it, finds it in the environment.
void SetMediaHubs(const std::string& hub_address, const std::string& ca_file);
// The hub token the ZEGO SDK presents for its user, on the application object; each
// sign-in gives a new one.
void SetZegoHubToken(const std::string& token);
// Signalling and the media engine's device manager take the one configured
// Agora application id; the engine a device manager rebuilds needs it too.
void SetAgoraAppId(const std::string& app_id);
// Starts the Agora media engine after sign-in as the signed-in teacher's Agora
// user with her signalling key, at the hub the start-up step named.
void StartAgoraEngine(const std::string& agora_user, const std::string& signal_key);
