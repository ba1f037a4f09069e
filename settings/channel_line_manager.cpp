/*
 * Passes requests to the channel API and turns each reply into a signal.
 */
#include "settings/channel_line_manager.h"

#include "settings/api/channel_line_api.h"

// Created on the first call and kept until the process exits.
ChannelLineManager* ChannelLineManager::GetInstance() {
  static ChannelLineManager manager;
  return &manager;
}

void ChannelLineManager::GetChannelList() {
  // The weak wrapper drops a reply that comes after the manager is gone, so the captured pointer
  // is not used then.
  ApiGetChannelList(ToWeakCallback(
      [this](int code, const std::u16string& msg, const std::vector<ChannelLineInfo>& lines) {
        emit SignalGetChannelList(code, msg, lines);
      }));
}

void ChannelLineManager::SwitchLine(const std::string& channel, const std::string& recommend) {
  ApiSwitchChannel(channel, recommend,
                   ToWeakCallback([this](int code, const std::u16string& msg) {
                     emit SignalSwitchLine(code, msg);
                   }));
}
