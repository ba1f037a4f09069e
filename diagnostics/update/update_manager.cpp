/*
 * Fetches the service's answer, keeps it in one shared instance and tells the caller whether it is
 * newer than the running client.
 */
#include "diagnostics/update/update_manager.h"

#include "diagnostics/update/api_update.h"
#include "diagnostics/update/version_compare.h"
#include "service/api_settings.h"

UpdateManager& UpdateManager::GetInstance() {
  static UpdateManager instance;
  return instance;
}

void UpdateManager::CheckUpdate(const CheckCallback& callback) {
  CApiUpdate::ApiGetUpdate(ToWeakCallback(
      [this, callback](int code, UpdateInfo info) { OnCheckUpdateResult(code, info, callback); }));
}

void UpdateManager::OnCheckUpdateResult(int code, const UpdateInfo& info,
                                        const CheckCallback& callback) {
  // Stored before the callback runs, so a callback that calls GetUpdateInfo sees this same answer.
  // An answer whose code is not 0 never counts as newer.
  update_info_ = info;
  const bool newer = code == 0 && IsNewerVersion(info.version);
  if (callback) {
    callback(newer, info);
  }
}

bool UpdateManager::IsNewerVersion(const std::string& version) {
  return IsVersionNewer(ApiSettings::version, version);
}
