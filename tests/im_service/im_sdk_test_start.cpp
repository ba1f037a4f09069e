#include "im_sdk_test_start.h"

#include <unistd.h>

#include <QDir>

#include "foundation/task_post.h"
#include "im/service/callback/sdk_log_callback.h"
#include "im/service/manager/nim_init_manager.h"
#include "platform/nim/nim_callback_poster.h"
#include "platform/nim/nim_sdk_library.h"
#include "platform/nim/nim_tools.h"

bool StartImSdkForTest(const nim::SDKConfig& config) {
  nim::SetCallbackPoster(
      [](std::function<void()> callback) { PostTask(kThreadUiHelper, std::move(callback)); });
  nim::SdkLibrary::SetLogHook(&nim_comp::OnSdkLog);
  // Account folders go below the temporary folder, never the user's own data.
  const QString data_dir = QDir::temp().filePath(QString("vexa_im_test_%1/").arg(getpid()));
  nim_global_set_app_data_dir(data_dir.toStdString().c_str());
  if (!nim::Client::Init(kTestAppKey, "Vexalore", "", config)) {
    return false;
  }
  NimInitManager::GetInstance()->RegisterGlobalCallbacks();
  return true;
}

void StopImSdkForTest() { NimInitManager::GetInstance()->CleanupSdk(); }
