#pragma once

#include <memory>
#include <string>

#include "im/service/ring/sound_sink.h"

namespace nim_comp {

enum RingType : unsigned int {
  kRingNewMessage = 0,
  kRingVoipConnecting = 1,
  kRingVoipNoResponse = 2,
  kRingVoipPeerBusy = 3,
  kRingVoipPeerReject = 4,
  kRingVoipRing = 5,
  kRingCourseOver = 6,
};

// Plays the sounds of calls and two notification sounds, one at a time,
// optionally looping: a looping sound starts again from its beginning each
// time it has played to its end, until Stop or the next Play.
class Ring {
public:
  Ring() = default;
  Ring(const Ring&) = delete;
  Ring& operator=(const Ring&) = delete;
  virtual ~Ring();

  // The sounds play through Qt Multimedia, started with the first sound.
  bool Init();
  // The sounds play through sink; false (and nothing ever plays) for none.
  bool Init(std::unique_ptr<SoundSink> sink);
  void Play(unsigned int type, bool loop);
  void Stop();
  void Destroy();

  // The file of a type below the program's folder; the folder itself for a type
  // without a sound.
  static std::u16string SoundPath(unsigned int type);

private:
  void OnEnded();
  void Replay();

  std::unique_ptr<SoundSink> sink_;
  bool loop_ = false;
};

}  // namespace nim_comp
