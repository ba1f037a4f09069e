#pragma once

#include <QObject>
#include <string>
#include <vector>

#include "foundation/records/channel_line_info.h"
#include "platform/nbase/weak_callback.h"

// The network lines of the service: asks for them and for a switch, and
// answers through its signals (emitted on the UI-helper thread, so receivers
// on the GUI thread get them queued). Keeps nothing between requests.
class ChannelLineManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static ChannelLineManager* GetInstance();

  void GetChannelList();
  void SwitchLine(const std::string& channel, const std::string& recommend);

signals:
  void SignalGetChannelList(int code, std::u16string msg, std::vector<ChannelLineInfo> vec_info);
  void SignalSwitchLine(int code, std::u16string msg);

private:
  ChannelLineManager() = default;
};
