#pragma once

#include <json/value.h>

#include "e2e_environment.h"
#include "platform/qiniu/qiniu_http.h"
#include "service/api_settings.h"

// Signs requests as the demo teacher, sends cloud-store uploads to the
// development service and resets its state; true when the reset was taken.
inline bool UseDemoTeacherWithCloudStore() {
  const Json::Value settings = DevServiceProcess::Settings();
  ApiSettings::SetToken(settings["demo_token"].asString());
  ApiSettings::SetAuth(settings["demo_auth"].asString());
  QINIU_UP_HOST = Service().origin() + "/qiniu";
  QINIU_CA_FILE = Service().caFile();
  long status = 0;
  Control().Post("/_control/reset", "{}", &status);
  return status == 200;
}
