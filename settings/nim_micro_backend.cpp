/*
 * Gives the IM SDK's device manager a level callback once per back end object.
 */
#include "settings/nim_micro_backend.h"

#include "im/service/manager/vchat_manager.h"

void NimMicroBackend::StartLevelMonitor() {
  if (level_installed_) {
    return;
  }
  level_installed_ = true;
  nim_comp::VChatManager::GetInstance()->SetAudioLevelCallback(LevelRelay());
}
