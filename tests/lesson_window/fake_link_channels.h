/*
 * Gives the link code a data and a chat channel that do no real work and let a test see what was
 * asked. Control messages are kept as pairs of target and text, rejoin callbacks are held until
 * the test runs them, and publish, audio open and mic stop calls are counted. The other operations
 * do nothing or return a fixed value. There is no lock, so calls and checks belong on one thread.
 */
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "rtc/channel/base_chat_channel.h"
#include "rtc/channel/base_data_channel.h"
#include "rtc/channel/channel_type.h"

// A lesson data channel that records its control messages and keeps the
// callback of a rejoin for the test to answer.
class FakeLinkDataChannel : public BaseDataChannel {
public:
  // The type is what GetChannelType reports, so a test can pose as another vendor by passing it.
  explicit FakeLinkDataChannel(int type = kChannelAgora)
      : BaseDataChannel(true, 1 << 20), type_(type) {}

  void JoinChannel(const ChannelJoinInfo&, const DataJoinCallback&) override {}
  // Nothing is answered here: until the test calls rejoins[i] the rejoin stays pending, and
  // several can be pending at once.
  void Rejoin(const DataJoinCallback& callback) override { rejoins.push_back(callback); }
  void LeaveChannel(const DataJoinCallback&) override {}
  void SendData(const std::string&) override {}
  void SendControl(const std::string& target, const std::string& text) override {
    controls.emplace_back(target, text);
  }
  std::string GetChannelId() override { return "lesson-channel"; }
  int GetChannelType() override { return type_; }

  std::vector<std::pair<std::string, std::string>> controls;
  std::vector<DataJoinCallback> rejoins;

private:
  const int type_;
};

// A lesson chat channel that counts what the links ask of it.
class FakeLinkChatChannel : public BaseChatChannel {
public:
  explicit FakeLinkChatChannel(int type = kChannelAgora) : BaseChatChannel(true), type_(type) {}

  bool JoinChannel(const ChannelJoinInfo&, ChatJoinCallback) override { return true; }
  bool StartPublish() override {
    ++publishes;
    return true;
  }
  void LeaveChannel() override {}
  void OpenAudioDevices(const std::string&, const std::string&) override { ++audio_opens; }
  void StartRecording() override {}
  void StopRecording() override {}
  void SetSpeakerVolume(int) override {}
  void SetMicVolume(int) override {}
  // Fixed at 0, since the setters above discard their value.
  int GetSpeakerVolume() override { return 0; }
  int GetMicVolume() override { return 0; }
  void StopSpeaker() override {}
  void StopMic() override { ++mic_stops; }
  void CloseVideo(int, unsigned int) override {}
  void StartDefaultCamera(int) override {}
  void StopCamera() override {}
  void HideRemoteVideo(int, unsigned int) override {}
  void SelectSpeaker(const std::string&) override {}
  void SelectMic(const std::string&) override {}
  void StartCamera(int, const std::string&) override {}
  bool ShowLocalVideo(int) override { return true; }
  void ShowRemoteVideo(int, unsigned int) override {}
  int GetChannelType() override { return type_; }
  std::string GetChannelId() override { return "lesson-channel"; }

  int publishes = 0;
  int audio_opens = 0;
  int mic_stops = 0;

private:
  const int type_;
};
