#include "im_sdk_test_start.h"

#include <unistd.h>

#include <QDir>

#include "im/service/manager/nim_init_manager.h"
#include "platform/nim/nim_tools.h"

bool StartImSdkForTest(const nim::SDKConfig& config) {
  // Account folders go below the temporary folder, never the user's own data.
  const QString data_dir = QDir::temp().filePath(QString("vexa_im_test_%1/").arg(getpid()));
  nim_global_set_app_data_dir(data_dir.toStdString().c_str());
  NimInitManager::GetInstance()->SetSdkConfig(config);
  return NimInitManager::GetInstance()->InitSdk(kTestAppKey, "Vexalore");
}

void StopImSdkForTest() { NimInitManager::GetInstance()->CleanupSdk(); }
