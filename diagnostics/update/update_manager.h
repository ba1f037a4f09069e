#pragma once

#include <QObject>
#include <functional>

#include "foundation/records/update_info.h"
#include "platform/nbase/weak_callback.h"

// Asks the service once for a newer client and keeps the last answer.
class UpdateManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using CheckCallback = std::function<void(bool newer, UpdateInfo info)>;

  static UpdateManager& GetInstance();

  // Returns at once; the callback runs on the UI-helper thread.
  void CheckUpdate(const CheckCallback& callback);
  UpdateInfo GetUpdateInfo() const { return update_info_; }

  // Stores every answer, failed ones as the empty record they carry.
  void OnCheckUpdateResult(int code, const UpdateInfo& info, const CheckCallback& callback);
  // Against the running version of the API settings.
  static bool IsNewerVersion(const std::string& version);

private:
  UpdateInfo update_info_;
};
