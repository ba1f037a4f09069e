#pragma once

// The vendor codes of the chat and data channels; 2 names no channel.
enum ChannelType {
  kChannelNetease = 0,
  kChannelAgora = 1,
  kChannelZego = 3,
  kChannelWebSocket = 4,
};
