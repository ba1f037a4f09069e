#pragma once

class QEvent;
class QImage;

// A chat channel renders into a video view by posting it one event per frame.
// A view passes its events here: true, with the frame's picture, for a frame.
bool TakeChannelVideoFrame(const QEvent* event, QImage* image);
