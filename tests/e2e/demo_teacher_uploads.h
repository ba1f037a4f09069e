#pragma once

#include "e2e_environment.h"
#include "platform/qiniu/qiniu_http.h"

// The demo session on reset data, with cloud-store uploads sent to the
// development service; true when the reset was taken.
inline bool UseDemoTeacherWithCloudStore() {
  QINIU_UP_HOST = Service().origin() + "/qiniu";
  QINIU_CA_FILE = Service().caFile();
  return UseDemoSessionOnResetData();
}
