/*
 * The channel is fetched from the factory again on every call and tested before use, never kept
 * between calls, so a channel that appears or goes away later is noticed by the next read or
 * write.
 */
#include "classroom/classroom_volume.h"

#include "rtc/channel/channel_factory.h"

int ClassroomVolume::GetSpeakerVolume() {
  const auto channel = ChannelFactory::GetInstance().GetChatChannel();
  return channel ? channel->GetSpeakerVolume() : 0;
}

int ClassroomVolume::GetMicVolume() {
  const auto channel = ChannelFactory::GetInstance().GetChatChannel();
  return channel ? channel->GetMicVolume() : 0;
}

void ClassroomVolume::SetSpeakerVolume(int volume) {
  if (const auto channel = ChannelFactory::GetInstance().GetChatChannel()) {
    channel->SetSpeakerVolume(volume);
  }
}

void ClassroomVolume::SetMicVolume(int volume) {
  if (const auto channel = ChannelFactory::GetInstance().GetChatChannel()) {
    channel->SetMicVolume(volume);
  }
}
