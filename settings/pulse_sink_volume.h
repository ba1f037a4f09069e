#pragma once

// Sets the volume of every playback sink of the sound server to a fraction
// 0-1 of its normal volume; a sink without channels keeps its volume. False
// when no server answers within the time-out, so without a server nothing
// changes. Blocks up to the time-out: call it off the GUI thread.
bool SetPulseSinkVolumes(double fraction, int timeout_ms = 2000);
