#include "ui_kit/video_view.h"

#include <QMetaObject>

#include "ui_kit/style_refresh.h"

namespace {

VideoViewFactory& Factory() {
  // Built on first use, so it is ready even if a factory is set during static initialisation.
  static VideoViewFactory factory;
  return factory;
}

// Stands in where no decoder was provided: every open fails, as with a file the
// player cannot read.
class UnavailableVideoView final : public VideoView {
public:
  UnavailableVideoView(EventCallback callback, QWidget* parent)
      : VideoView(parent), callback_(std::move(callback)) {}

  void Open(const std::string& /*path*/, int64_t /*start_ms*/) override {
    // Queued, so the caller finishes its own steps after Open before the failure arrives; Qt drops
    // the call if the view is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
          if (callback_) {
            callback_(Event::kOpenFailed);
          }
        },
        Qt::QueuedConnection);
  }
  void Close() override {}
  bool IsOpened() const override { return false; }
  bool IsPlaying() const override { return false; }
  int64_t GetDuration() const override { return 0; }
  int64_t GetPosition() const override { return 0; }
  void Play() override {}
  void Pause() override {}
  bool Seek(int64_t /*target_ms*/) override { return false; }
  void SetViewSize(int width, int height) override { setFixedSize(width, height); }
  void SetStyleName(const QString& name) override { SetObjectNameAndRefresh(this, name); }

private:
  EventCallback callback_;
};

}  // namespace

void SetVideoViewFactory(VideoViewFactory factory) { Factory() = std::move(factory); }

VideoView* CreateVideoView(VideoView::EventCallback callback, QWidget* parent) {
  if (Factory()) {
    return Factory()(std::move(callback), parent);
  }
  return new UnavailableVideoView(std::move(callback), parent);
}
