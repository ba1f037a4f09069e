/*
 * Forwards each call of the port to the process-wide AGLoginManager and keeps no state of its own.
 * The registration calls pass on the manager's removal closures, which the caller has to keep and
 * run, because the adapter does not unregister anything when it is destroyed.
 */
#include "login/agora_login_port_adapter.h"

#include <utility>

#include "rtc/agora/ag_login_manager.h"

void AgoraLoginPortAdapter::Login(const std::string& app_id, const std::string& account,
                                  const std::string& token, uint32_t uid,
                                  const std::string& device_id) {
  AGLoginManager::GetInstance().Login(app_id, account, token, uid, device_id);
}

void AgoraLoginPortAdapter::Logout() { AGLoginManager::GetInstance().Logout(); }

bool AgoraLoginPortAdapter::IsOnline() { return AGLoginManager::GetInstance().IsOnline(); }

std::function<void()> AgoraLoginPortAdapter::RegLoginCallback(
    std::function<void(uint32_t, int)> callback) {
  return AGLoginManager::GetInstance().RegLoginResultCallback(std::move(callback));
}

std::function<void()> AgoraLoginPortAdapter::RegLogoutCallback(std::function<void(int)> callback) {
  return AGLoginManager::GetInstance().RegLogoutCallback(std::move(callback));
}
