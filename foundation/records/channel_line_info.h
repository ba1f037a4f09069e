#pragma once

#include <QMetaType>
#include <string>
#include <vector>

// One network line the teacher may switch to.
struct ChannelLineInfo {
  std::u16string name;
  std::string channel;
  bool status = false;
  bool recommend = false;
  int score = 0;
};

Q_DECLARE_METATYPE(ChannelLineInfo)
Q_DECLARE_METATYPE(std::vector<ChannelLineInfo>)
