/*
 * Turns a sound type into a wav path and plays it through one sink, closing the previous sound
 * first. Looping is done here: the sink's ended handler reaches OnEnded, which replays while loop_
 * is set. Init must come first, as Play and Stop do nothing without a sink.
 */
#include "im/service/ring/ring.h"

#include "foundation/log_line.h"
#include "foundation/path_util.h"
#include "im/service/ring/media_sound_sink.h"

namespace nim_comp {

namespace {

// Indexed by RingType, so the order must match the enum: 5 gives voip_ring.wav.
const char16_t* const kSoundFiles[] = {
    u"new_message.wav",      u"voip_connecting.wav", u"voip_no_response.wav", u"voip_peer_busy.wav",
    u"voip_peer_reject.wav", u"voip_ring.wav",       u"course_over.wav",
};

}  // namespace

Ring::~Ring() { Destroy(); }

bool Ring::Init() { return Init(std::make_unique<MediaSoundSink>()); }

bool Ring::Init(std::unique_ptr<SoundSink> sink) {
  if (!sink) {
    LOG_LINE(LV_ERR, u"ring has no sound sink");
    return false;
  }
  sink_ = std::move(sink);
  sink_->SetEndedHandler([this] { OnEnded(); });
  return true;
}

std::u16string Ring::SoundPath(unsigned int type) {
  std::u16string path = GetAppDirectory() + u"res/audio/";
  if (type < sizeof(kSoundFiles) / sizeof(kSoundFiles[0])) {
    path += kSoundFiles[type];
  }
  return path;
}

void Ring::Play(unsigned int type, bool loop) {
  if (!sink_) {
    return;
  }
  // Cleared before stopping, so an end reported by the old sound cannot replay it; the new value
  // is set before Open.
  loop_ = false;
  sink_->Stop();
  sink_->Close();
  loop_ = loop;
  const int result = sink_->Open(SoundPath(type));
  if (result == 0) {
    sink_->Play();
  } else {
    LOG_LINE(LV_ERR, u"ring open error {0}").AppendInt64(result);
  }
}

void Ring::Stop() {
  // The flag goes first, so the stop it causes never restarts the sound.
  loop_ = false;
  if (sink_) {
    sink_->Stop();
    sink_->Close();
  }
}

void Ring::Destroy() {
  if (!sink_) {
    return;
  }
  loop_ = false;
  sink_->Stop();
  sink_->Close();
  sink_.reset();
}

void Ring::OnEnded() {
  if (loop_) {
    Replay();
  }
}

void Ring::Replay() {
  if (sink_ && sink_->CanPlay()) {
    sink_->SeekToStart();
    sink_->Play();
  }
}

}  // namespace nim_comp
