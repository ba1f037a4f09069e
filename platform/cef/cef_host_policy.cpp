#include "platform/cef/cef_host_policy.h"

#include <mutex>

namespace {

// Pages are checked on the GUI thread, but start-up and tests may set the
// policy from elsewhere.
struct PolicyHolder {
  std::mutex mutex;
  ServiceHostPolicy policy;
};

PolicyHolder& Holder() {
  static PolicyHolder holder;
  return holder;
}

ServiceHostPolicy CurrentPolicy() {
  PolicyHolder& holder = Holder();
  std::lock_guard<std::mutex> lock(holder.mutex);
  return holder.policy;
}

}  // namespace

void SetServiceHostPolicy(ServiceHostPolicy policy) {
  PolicyHolder& holder = Holder();
  std::lock_guard<std::mutex> lock(holder.mutex);
  holder.policy = std::move(policy);
}

bool IsServiceHostUrl(const QUrl& url) {
  if (!url.isValid() ||
      (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
    return false;
  }
  const ServiceHostPolicy policy = CurrentPolicy();
  return policy && policy(url);
}
