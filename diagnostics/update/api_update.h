#pragma once

#include <functional>

#include "foundation/records/update_info.h"

class ApiResult;

// The service's answer on the newest desktop client.
class CApiUpdate {
public:
  using Callback = std::function<void(int code, UpdateInfo info)>;

  // GET "/app/version/winpc"; the callback runs on the UI-helper thread.
  static void ApiGetUpdate(const Callback& callback);
  // The record of a reply; empty unless the call succeeded.
  static UpdateInfo ParseUpdateInfo(const ApiResult& result);
};
