/*
 * Declares a fixed-size tile that is built from a page path, a number and a callback, and offers
 * its labels for reading.
 */
#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "platform/nbase/weak_callback.h"

class QLabel;

// One numbered page thumbnail of the error-book preview; a press hands its
// page path to the click callback.
class PreItemFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  using ClickCallback = std::function<void(const std::u16string& path)>;

  // The frame set in the constructor is 164 x 126, so it has to keep fitting inside this size
  // together with the number label.
  static constexpr int kWidth = 190;
  static constexpr int kHeight = 134;

  PreItemFormEx(const std::u16string& path, int number, ClickCallback callback,
                QWidget* parent = nullptr);

  const std::u16string& Path() const { return path_; }
  QLabel* NumberLabel() const { return lb_no_; }
  QLabel* PictureLabel() const { return lb_pic_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void BuildForm();

  int number_;
  std::u16string path_;
  ClickCallback callback_;
  // Set by BuildForm and owned by their Qt parents, so they live as long as the tile.
  QLabel* lb_no_ = nullptr;
  QWidget* widget_ = nullptr;
  QLabel* lb_pic_ = nullptr;
};
