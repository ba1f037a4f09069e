/*
 * Judges outside addresses by text alone: a prefix test for web pages, a strict parse with a host
 * test for courseware.
 */
#include "lesson/board/web_address.h"

#include <QString>
#include <QUrl>

#include "ui_kit/service_host_policy.h"

bool IsWebAddress(const std::string& url) {
  const QString lower = QString::fromStdString(url).toLower();
  return lower.startsWith("http://") || lower.startsWith("https://");
}

bool IsH5CoursewareAddress(const std::string& url) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  return address.isValid() && address.scheme() == QLatin1String("https") &&
         IsOriginOfHost(address, "API_PPT_HOST");
}
