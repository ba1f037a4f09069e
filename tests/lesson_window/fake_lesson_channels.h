/*
 * Replaces the chat and data channels of a lesson without any network or device. Calls become
 * lines of text in a ChannelLog that several channels can share, so one list shows their order
 * across channels. Sent texts are the exception: the data channel keeps them in a list of its own.
 * Both lists have a mutex, so channels can be called on one thread while the test reads on
 * another.
 */
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "rtc/channel/base_chat_channel.h"
#include "rtc/channel/base_data_channel.h"

// Everything the channels of a test were asked, as text, in order.
struct ChannelLog {
  std::mutex mutex;
  std::vector<std::string> calls;

  void Add(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back(call);
  }
  // Hands out a copy made under the lock, so the test can walk it while channels go on adding.
  std::vector<std::string> Calls() {
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
  }
  bool Has(const std::string& call) {
    std::lock_guard<std::mutex> lock(mutex);
    for (const std::string& entry : calls) {
      // The whole entry has to match: "mic 5" does not find "mic 50".
      if (entry == call) {
        return true;
      }
    }
    return false;
  }
};

// A chat channel of a chosen vendor type that records its device calls.
class FakeChatChannel : public BaseChatChannel {
public:
  // The log is not owned and has to outlive the channel.
  FakeChatChannel(int type, ChannelLog* log) : BaseChatChannel(true), type_(type), log_(log) {}

  bool JoinChannel(const ChannelJoinInfo&, ChatJoinCallback) override { return true; }
  bool StartPublish() override { return true; }
  void LeaveChannel() override { log_->Add("chat leave"); }
  void OpenAudioDevices(const std::string& speaker, const std::string& mic) override {
    log_->Add("audio " + speaker + "," + mic);
  }
  void StartRecording() override { log_->Add("record start"); }
  void StopRecording() override { log_->Add("record stop"); }
  void SetSpeakerVolume(int volume) override {
    // Kept as given, with no range check, so GetSpeakerVolume returns the last value set, or 0
    // before the first.
    speaker_ = volume;
    log_->Add("speaker " + std::to_string(volume));
  }
  void SetMicVolume(int volume) override {
    mic_ = volume;
    log_->Add("mic " + std::to_string(volume));
  }
  int GetSpeakerVolume() override { return speaker_; }
  int GetMicVolume() override { return mic_; }
  void StopSpeaker() override { log_->Add("stop speaker"); }
  void StopMic() override { log_->Add("stop mic"); }
  void CloseVideo(int, unsigned int uid) override {
    log_->Add("close video " + std::to_string(uid));
  }
  void StartDefaultCamera(int) override { log_->Add("default camera"); }
  void StopCamera() override { log_->Add("stop camera"); }
  void HideRemoteVideo(int, unsigned int) override {}
  void SelectSpeaker(const std::string&) override {}
  void SelectMic(const std::string&) override {}
  void StartCamera(int window, const std::string& camera) override {
    // The window handle can differ from run to run, so just its being zero or not is logged:
    // camera "c1" with window 0 gives "camera c1 none".
    log_->Add("camera " + camera + (window != 0 ? " view" : " none"));
  }
  bool ShowLocalVideo(int) override { return true; }
  void ShowRemoteVideo(int window, unsigned int uid) override {
    log_->Add("remote " + std::to_string(uid) + (window != 0 ? " view" : " none"));
  }
  int GetChannelType() override { return type_; }
  std::string GetChannelId() override { return "chat-1"; }

private:
  const int type_;
  ChannelLog* const log_;
  int speaker_ = 0;
  int mic_ = 0;
};

// A data channel that records what it sends, joins and leaves.
class FakeLessonDataChannel : public BaseDataChannel {
public:
  FakeLessonDataChannel(const std::string& name, int type, ChannelLog* log)
      : BaseDataChannel(true, 1 << 20), name_(name), type_(type), log_(log) {}

  void JoinChannel(const ChannelJoinInfo& info, const DataJoinCallback&) override {
    // The base class gets the info too; the callback is dropped, so a join is logged but stays
    // unanswered.
    SetJoinInfo(info);
    log_->Add(name_ + " join " + info.channel_id + " " + info.websocket.base_url);
  }
  void Rejoin(const DataJoinCallback&) override {}
  void LeaveChannel(const DataJoinCallback&) override { log_->Add(name_ + " leave"); }
  void SendData(const std::string& text) override {
    std::lock_guard<std::mutex> lock(sent_mutex_);
    // Goes to sent_ and not to the log, so its order against joins and leaves is not recorded.
    sent_.push_back(text);
  }
  void SendControl(const std::string&, const std::string&) override {}
  std::string GetChannelId() override { return "data-1"; }
  int GetChannelType() override { return type_; }

  std::vector<std::string> Sent() {
    std::lock_guard<std::mutex> lock(sent_mutex_);
    return sent_;
  }

private:
  const std::string name_;
  const int type_;
  ChannelLog* const log_;
  std::mutex sent_mutex_;
  std::vector<std::string> sent_;
};
