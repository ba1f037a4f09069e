#pragma once

#include <functional>
#include <memory>
#include <string>

class DelayTimer;

// The group class's watch over the teacher's signalling link: when it drops, a
// countdown of one tick a second; when it comes back in time the class is
// resynchronised, when it does not the teacher is offered to end the class.
class ClassroomLinkWatch {
public:
  enum LinkState { kLoggedOut = 0, kReconnecting = 1, kConnected = 2, kGivenUp = 3 };
  static constexpr int kCountdownSeconds = 60;
  static constexpr int kTickMs = 1000;

  struct Hooks {
    std::function<void(const std::u16string& text)> showLabel;
    std::function<void()> hideLabel;
    // The link came back: resynchronise the class.
    std::function<void()> reconnected;
    // The link is given up; show is false when only the other side gave up.
    std::function<void(bool show)> failBox;
  };

  // A null ticker ticks on a real one-second timer.
  ClassroomLinkWatch(Hooks hooks, std::unique_ptr<DelayTimer> ticker = nullptr);
  ~ClassroomLinkWatch();

  // The signalling logged out (kLoggedOut) or began reconnecting (kReconnecting).
  void OnLinkLost(LinkState state);
  // The signalling reconnected or the data channel joined again.
  void OnLinkBack();
  void Stop();
  void Tick();

  int OwnState() const { return own_; }
  int PeerState() const { return peer_; }
  int Countdown() const { return countdown_; }
  bool IsCounting() const;
  std::u16string LabelText() const;

private:
  void StopAndHide();

  Hooks hooks_;
  std::unique_ptr<DelayTimer> ticker_;
  int own_ = kConnected;
  int peer_ = kConnected;
  int countdown_ = kCountdownSeconds;
};
