/*
 * Lets a test wait for the player's codes, kept in order of arrival, by polling a widget while
 * events are dispatched.
 */
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "platform/player/player_notify_event.h"
#include "platform/video_views/video_view_registry.h"

// A video view that keeps the codes the player posts to it.
class NotifiedWindow : public QWidget {
public:
  // winId() creates the native window if there is none yet.
  NotifiedWindow() { VideoViewRegistry::Add(winId(), this); }
  ~NotifiedWindow() override { VideoViewRegistry::Remove(winId()); }

  std::vector<uint32_t> codes;

protected:
  bool event(QEvent* event) override {
    if (event->type() == PlayerNotifyEvent::EventType()) {
      auto* notify = static_cast<PlayerNotifyEvent*>(event);
      if (notify->Message() == PlayerNotifyEvent::kMessage) {
        codes.push_back(notify->Code());
      }
      // Other messages of this event type are consumed too, without being recorded.
      return true;
    }
    return QWidget::event(event);
  }
};
