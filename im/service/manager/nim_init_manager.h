#pragma once

#include <string>

#include "platform/nbase/weak_callback.h"
#include "platform/nim/nim_client.h"

// Starts the IM SDK when the program starts and stops it when the program ends:
// initialises the client and registers, once for the run, the SDK callbacks of
// the login, session, team, real-time session and document managers. Each
// registered callback is a plain function that hands the event to its manager.
// Clean-up ends the voice module when it was started.
class NimInitManager : public nbase::SupportWeakCallback {
public:
  static NimInitManager* GetInstance();

  // Where the SDK meets other parties, the CA file that verifies it and the
  // local-database key, all from the configuration; set before InitSdk.
  void SetSdkConfig(const nim::SDKConfig& config) { config_ = config; }

  // Results go to the UI-helper task thread and the SDK's log lines to the
  // common log; the registrations follow whatever the client's start answered,
  // which is returned (false: the SDK library did not load).
  bool InitSdk(std::string app_key, std::string app_data_dir);
  void RegisterGlobalCallbacks();
  void CleanupSdk();

private:
  NimInitManager() = default;

  nim::SDKConfig config_;
};
