#include "im_sdk_test_start.h"

#include <QTemporaryDir>

#include "im/service/manager/nim_init_manager.h"
#include "platform/nim/nim_tools.h"

namespace {

// One folder for the run, removed when the executable ends.
const QTemporaryDir& RunDataDir() {
  static const QTemporaryDir folder;
  return folder;
}

}  // namespace

bool StartImSdkForTest(const nim::SDKConfig& config) {
  // Account folders go below the temporary folder, never the user's own data.
  const QString data_dir = RunDataDir().path() + "/";
  nim_global_set_app_data_dir(data_dir.toStdString().c_str());
  NimInitManager::GetInstance()->SetSdkConfig(config);
  return NimInitManager::GetInstance()->InitSdk(kTestAppKey, "Vexalore");
}

void StopImSdkForTest() { NimInitManager::GetInstance()->CleanupSdk(); }
