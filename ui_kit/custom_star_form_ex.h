#pragma once

#include <QWidget>
#include <string>

class QProgressBar;

// Five stars drawn by the style sheet over a progress bar of 0 to 100; a
// clickable bar takes its rating from where it is clicked.
class CustomStarFormEx : public QWidget {
  Q_OBJECT

public:
  static constexpr int kDefaultWidth = 75;
  static constexpr int kHeight = 14;

  explicit CustomStarFormEx(bool clickable, QWidget* parent = nullptr);

  void SetStarObjectName(const std::string& name);
  void SetStarSize(int width, int height);
  void SetScore(double score);
  void SetOptions(bool clickable, int width);

  int GetValue() const;
  QProgressBar* GetBar() const { return bar_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;

private:
  bool clickable_;
  int width_ = kDefaultWidth;
  QProgressBar* bar_;
};
