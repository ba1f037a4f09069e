/*
 * Keeps a map from native window id to view in one table object, whose address is stored as a
 * dynamic property of the application. The calls reach it through Table(): Add may create it, the
 * others only look. Entries are QPointers, which turn null when their view is destroyed, so a
 * stale entry reads as no view.
 */
#include "platform/video_views/video_view_registry.h"

#include <QCoreApplication>
#include <QPointer>
#include <QVariant>
#include <map>

namespace {

constexpr char kProperty[] = "vexa_video_views";

// Owned by the application object, so it goes with it.
class ViewTable : public QObject {
public:
  using QObject::QObject;
  std::map<quintptr, QPointer<QObject>> views;
};

ViewTable* Table(bool create) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr) {
    return nullptr;
  }
  const QVariant stored = app->property(kProperty);
  if (stored.isValid()) {
    return reinterpret_cast<ViewTable*>(stored.value<quintptr>());
  }
  if (!create) {
    return nullptr;
  }
  auto* table = new ViewTable(app);
  // Stored as a plain integer, which QVariant carries without ViewTable being a registered type.
  app->setProperty(kProperty, QVariant::fromValue(reinterpret_cast<quintptr>(table)));
  return table;
}

}  // namespace

void VideoViewRegistry::Add(quintptr window_id, QObject* view) {
  ViewTable* table = Table(true);
  if (table != nullptr && window_id != 0 && view != nullptr) {
    table->views[window_id] = view;
  }
}

void VideoViewRegistry::Remove(quintptr window_id) {
  if (ViewTable* table = Table(false)) {
    table->views.erase(window_id);
  }
}

QObject* VideoViewRegistry::Find(quintptr window_id) {
  ViewTable* table = Table(false);
  if (table == nullptr) {
    return nullptr;
  }
  auto it = table->views.find(window_id);
  return it == table->views.end() ? nullptr : it->second.data();
}

int VideoViewRegistry::Count() {
  ViewTable* table = Table(false);
  if (table == nullptr) {
    return 0;
  }
  int live = 0;
  // Dead entries stay in the map: three ids with one view destroyed give 2.
  for (const auto& entry : table->views) {
    live += entry.second ? 1 : 0;
  }
  return live;
}
