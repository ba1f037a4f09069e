#pragma once

#include <mutex>
#include <string>

#include "lesson/core/class_manager_ports.h"

// The lesson's outgoing command text and the channels it leaves on. The send loop
// holds it shared, so that a send under way on the course-command thread outlives
// the hub that the GUI thread destroys meanwhile.
class CommandOutbox {
public:
  CommandOutbox(ClassManagerPorts::ChannelGetter data_channel,
                ClassManagerPorts::ChannelGetter socket_channel);

  void Append(const std::string& record);
  void Clear();
  // Sends the gathered text, socket channel first; kept while there is no data channel.
  void Flush();

private:
  const ClassManagerPorts::ChannelGetter data_channel_;
  const ClassManagerPorts::ChannelGetter socket_channel_;
  std::mutex send_mutex_;
  std::mutex mutex_;
  std::string text_;
};
