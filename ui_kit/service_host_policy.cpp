/*
 * Compares a URL's scheme, host and port with those of the configured hosts; the public functions
 * share SameOrigin() and differ in which hosts they try.
 */
#include "ui_kit/service_host_policy.h"

#include <string>

#include "foundation/app_config.h"

namespace {

bool SameOrigin(const QUrl& page, const std::string& configured) {
  if (configured.empty()) {
    return false;
  }
  const QUrl host = QUrl(QString::fromStdString(configured));
  // A configured value without a scheme may parse as a path with no host, and then matches
  // nothing.
  if (!host.isValid() || host.host().isEmpty()) {
    return false;
  }
  // Makes an explicit default port equal to an omitted one: https with port 443 matches https
  // without a port.
  const int default_port = host.scheme() == QLatin1String("https") ? 443 : 80;
  return page.scheme() == host.scheme() &&
         page.host().compare(host.host(), Qt::CaseInsensitive) == 0 &&
         page.port(default_port) == host.port(default_port);
}

}  // namespace

bool IsOriginOfHost(const QUrl& url, const std::string& host_name) {
  return SameOrigin(url, AppConfig::GetHost(host_name));
}

bool IsConfiguredServiceOrigin(const QUrl& url) {
  if (SameOrigin(url, AppConfig::GetApiHost())) {
    return true;
  }
  for (const std::string& name : AppConfig::GetHostNames()) {
    if (SameOrigin(url, AppConfig::GetHost(name))) {
      return true;
    }
  }
  return false;
}

bool IsOpenableServiceLink(const std::string& link) {
  const QUrl url(QString::fromStdString(link), QUrl::StrictMode);
  return url.isValid() && url.scheme() == QLatin1String("https") && IsConfiguredServiceOrigin(url);
}
