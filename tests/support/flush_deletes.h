#pragma once

#include <QCoreApplication>
#include <QEvent>

// Runs the deletions that closed windows have queued.
inline void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
