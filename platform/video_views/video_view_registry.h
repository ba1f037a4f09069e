#pragma once

#include <QObject>
#include <QtGlobal>

// Native video views by window id. The vendor stand-ins draw into a view by looking
// its id up here; an id that no live view holds finds nothing. The table hangs on
// the application object, so the program and every library it loads (each with a
// copy of this code) share it. Views add themselves when made and leave when
// destroyed. GUI thread only.
class VideoViewRegistry {
public:
  static void Add(quintptr window_id, QObject* view);
  static void Remove(quintptr window_id);
  // Null for 0, an unknown id, a view that is gone, or no application.
  static QObject* Find(quintptr window_id);
  static int Count();
};
