// A library the test loads at run time with a copy of the view table's code of its
// own, as the bridge library has: it must find the program's views all the same.
#include <QObject>

#include "platform/video_views/video_view_registry.h"

extern "C" __attribute__((visibility("default"))) QObject* ProbeFindVideoView(quintptr id) {
  return VideoViewRegistry::Find(id);
}
