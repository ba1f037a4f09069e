#include "lesson/board/web_address.h"

#include <QString>

bool IsWebAddress(const std::string& url) {
  const QString lower = QString::fromStdString(url).toLower();
  return lower.startsWith("http://") || lower.startsWith("https://");
}
