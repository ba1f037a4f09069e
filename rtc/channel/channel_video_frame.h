#pragma once

class QEvent;
class QImage;
class QSize;

// A chat channel renders into a video view by posting it one event per frame.
// A view passes its events here: true, with the frame's picture, for a frame.
bool TakeChannelVideoFrame(const QEvent* event, QImage* image);
// The frame scaled to fill size and cut to it around its centre, as the
// channels' hidden render mode shows it.
QImage FillVideoFrame(const QImage& frame, const QSize& size);
