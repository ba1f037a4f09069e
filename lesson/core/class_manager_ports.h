#pragma once

#include <functional>
#include <memory>
#include <string>

class BaseDataChannel;

// What the lesson command hub reaches outside itself: the lesson's current data
// channels and the download of a synchronisation file. Tests give their own.
struct ClassManagerPorts {
  using ChannelGetter = std::function<std::shared_ptr<BaseDataChannel>()>;
  // Local path of the download, or "" when it failed.
  using FetchDone = std::function<void(const std::string& path)>;
  using Fetch =
      std::function<void(const std::string& url, const std::string& folder, FetchDone done)>;

  ChannelGetter data_channel;
  ChannelGetter socket_channel;
  Fetch fetch;

  // The channel factory's channels and the file fetcher.
  static ClassManagerPorts Default();
};
