#pragma once

#include <QMetaType>
#include <string>
#include <vector>

// One error book with the addresses of its page images.
struct ErrorBookItem {
  std::string errorBookName;
  std::string parentUrl;
  std::vector<std::string> errorAllUrl;
};

Q_DECLARE_METATYPE(ErrorBookItem)
