/*
 * Binds the hub's ports to the channel factory and the file fetcher. Each channel lambda asks the
 * factory anew when it is called, so no channel is held on to here between two sends.
 */
#include "lesson/core/class_manager_ports.h"

#include "lesson/core/sync_file.h"
#include "rtc/channel/channel_factory.h"
#include "service/transfer/file_fetch.h"

ClassManagerPorts ClassManagerPorts::Default() {
  ClassManagerPorts ports;
  ports.data_channel = [] { return ChannelFactory::GetInstance().GetDataChannel(); };
  ports.socket_channel = [] { return ChannelFactory::GetInstance().GetSocketDataChannel(); };
  ports.fetch = [](const std::string& url, const std::string& folder, FetchDone done) {
    // The download stops where the reader would refuse the file anyway.
    FileFetcher().AsyncFetchFile(url, folder, done, true, nullptr, std::string(), std::string(),
                                 SyncFile::kMaxFileBytes);
  };
  return ports;
}
