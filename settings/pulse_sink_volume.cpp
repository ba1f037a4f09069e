/*
 * Sets the sound server's sink volumes over one short-lived connection, driven by callbacks on a
 * private main loop. Reaching the ready state requests the sink list, each listed sink with
 * channels gets a volume request, and each answer lowers a counter. The callbacks share one
 * PulseRun on the caller's stack, and the loop in SetPulseSinkVolumes polls it to decide when to
 * stop.
 */
#include "settings/pulse_sink_volume.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>

namespace {

// One run against the server: the sinks listed, their volumes set.
struct PulseRun {
  pa_volume_t volume = PA_VOLUME_NORM;
  bool listed = false;
  bool failed = false;
  // Volume requests sent but not yet answered. It can be zero midway through the list, so the end
  // of a run also needs listed.
  int pending = 0;
};

void PulseVolumeSet(pa_context* /*context*/, int success, void* data) {
  auto* run = static_cast<PulseRun*>(data);
  --run->pending;
  if (!success) {
    run->failed = true;
  }
}

void PulseSinkListed(pa_context* context, const pa_sink_info* info, int eol, void* data) {
  auto* run = static_cast<PulseRun*>(data);
  // A non-zero eol carries no sink: positive ends the list, negative is an error, which also sets
  // listed so that the loop can stop.
  if (eol != 0) {
    run->listed = true;
    run->failed = run->failed || eol < 0;
    return;
  }
  if (info == nullptr || info->volume.channels == 0) {
    return;
  }
  pa_cvolume volume;
  pa_cvolume_set(&volume, info->volume.channels, run->volume);
  if (pa_operation* operation = pa_context_set_sink_volume_by_index(context, info->index, &volume,
                                                                    &PulseVolumeSet, run)) {
    ++run->pending;
    pa_operation_unref(operation);
  }
}

void PulseStateChanged(pa_context* context, void* data) {
  if (pa_context_get_state(context) != PA_CONTEXT_READY) {
    return;
  }
  if (pa_operation* operation = pa_context_get_sink_info_list(context, &PulseSinkListed, data)) {
    pa_operation_unref(operation);
  }
}

}  // namespace

bool SetPulseSinkVolumes(double fraction, int timeout_ms) {
  PulseRun run;
  // PA_VOLUME_NORM is 65536, so a fraction of 0.5 gives 32768.
  run.volume = static_cast<pa_volume_t>(std::clamp(fraction, 0.0, 1.0) * PA_VOLUME_NORM);
  pa_mainloop* loop = pa_mainloop_new();
  pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "vexa-tea");
  bool done = false;
  if (context != nullptr) {
    pa_context_set_state_callback(context, &PulseStateChanged, &run);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
      while (std::chrono::steady_clock::now() < deadline) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (!PA_CONTEXT_IS_GOOD(state)) {
          break;
        }
        if (run.listed && run.pending == 0) {
          done = !run.failed;
          break;
        }
        // The wait is in microseconds and floored at 0, because a negative one would block without
        // limit.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(
            deadline - std::chrono::steady_clock::now());
        // Each wait is bounded, so a silent server never holds the caller past the deadline.
        if (pa_mainloop_prepare(loop, static_cast<int>(std::max<int64_t>(left.count(), 0))) < 0 ||
            pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
          break;
        }
      }
      pa_context_disconnect(context);
    }
    pa_context_unref(context);
  }
  pa_mainloop_free(loop);
  return done;
}
