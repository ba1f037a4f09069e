#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QFrame;
class QLabel;

// One entry of the left navigation bar: icon, caption, selection indicator and
// an unread badge. Its look changes only through object names, so the style
// sheets decide colours, icons and the badge's shape.
class LeftbarButton : public QWidget {
  Q_OBJECT

public:
  static constexpr int kBadgeHeight = 14;

  explicit LeftbarButton(const QString& text);

  void SetButtonSize(int width, int height);
  void SetIconObjectNames(const QString& normal, const QString& checked);
  void SetChecked(bool checked);
  bool IsChecked() const { return checked_; }
  void SetCheckedCallback(std::function<void(bool)> callback);
  void SetHoverCallback(std::function<void(bool)> callback);
  void SetBadgeCount(int count);
  // A circle for one digit, an ellipse for two, a wider one for "99+".
  enum class BadgeShape { kCircle, kEllipse, kWideEllipse };
  void SetBadgeShape(BadgeShape shape);

  int GetBadgeCount() const { return badge_count_; }
  QLabel* GetBadge() const { return badge_; }
  QLabel* GetIndicator() const { return indicator_; }
  QLabel* GetIcon() const { return icon_; }
  QLabel* GetCaption() const { return caption_; }
  QFrame* GetFrame() const { return frame_; }

signals:
  void SignalButtonIsClicked();

public slots:
  void SlotSetButtonIsChecked(bool checked);

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void ApplyLook(bool highlighted);
  void ElideCaption();
  bool ApplyHover(bool hovered);

  QFrame* frame_;
  QLabel* indicator_;
  QLabel* icon_;
  QLabel* caption_;
  QString text_;
  QString normal_icon_;
  QString checked_icon_;
  bool checked_ = false;
  QLabel* badge_;
  int badge_count_ = 0;
  std::function<void(bool)> checked_callback_;
  std::function<void(bool)> hover_callback_;
};
