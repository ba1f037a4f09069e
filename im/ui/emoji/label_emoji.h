#pragma once

#include <QLabel>
#include <QString>

#include "platform/nbase/weak_callback.h"

// One cell of the emoji picker: the emoji's picture, grey while the pointer is
// over it. A left click reports the emoji 50 ms later, and not at all once the
// cell is gone.
class LabelEmoji : public QLabel, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  explicit LabelEmoji(QWidget* parent = nullptr);

  void SetEmoji(const QString& tag, const QString& picture_path);
  const QString& Tag() const { return tag_; }
  const QString& PicturePath() const { return picture_path_; }

  void SetHighlighted(bool highlighted);
  bool IsHighlighted() const { return highlighted_; }

signals:
  void SignalClicked(QString tag, QString picture_path);
  void SignalRClicked();

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void PostClick();

  QString tag_;
  QString picture_path_;
  bool highlighted_ = false;
};
