#pragma once

#include <QWidget>
#include <memory>
#include <optional>
#include <string>

#include "ui_kit/delay_timer.h"

class CustomDynamicWidget;
class QLabel;

// The busy overlay a page lays over itself while it waits. A show with a delay
// becomes visible only when the wait outlasts the delay; a hide before then
// cancels it, so quick answers never flash the overlay. The owner places the
// overlay; it never moves or raises itself.
class LoadingPage : public QWidget {
  Q_OBJECT

public:
  static constexpr char kSpritePath[] = "res/images/image_common/loading_sequence.png";
  static constexpr int kSpriteFrames = 13;
  static constexpr int kFrameIntervalMs = 20;
  // Delays below this act at once.
  static constexpr int kMinDelayMs = 10;

  // delay_timer: the timer the deferred show waits on; a real one when null.
  explicit LoadingPage(QWidget* parent = nullptr,
                       std::unique_ptr<DelayTimer> delay_timer = nullptr);
  ~LoadingPage() override;

  // Width or height 0 keeps the current size.
  void ShowLoading(bool show, int width, int height, int delay_ms);
  // A non-empty object name restyles the text label first.
  void SetLoadingText(const std::u16string& text, const QString& label_object_name);

  CustomDynamicWidget* Animation() const { return animation_; }
  QLabel* TextLabel() const { return text_label_; }
  QWidget* Panel() const { return panel_; }
  bool IsShowPending() const { return delay_timer_->IsActive(); }

public slots:
  void SlotShowStartLoad();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  struct Action {
    bool show;
    int width;
    int height;
  };

  void BuildForm();
  void RunAction(const Action& action);

  QWidget* panel_ = nullptr;
  CustomDynamicWidget* animation_ = nullptr;
  QLabel* text_label_ = nullptr;
  std::unique_ptr<DelayTimer> delay_timer_;
  std::optional<Action> pending_;
};
