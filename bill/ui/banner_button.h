#pragma once

#include <QPushButton>
#include <string>

// One announcement of the banner; with a link it looks like one on hover.
class BannerButton : public QPushButton {
  Q_OBJECT

public:
  explicit BannerButton(QWidget* parent = nullptr);

  std::string GetLink() const { return link_; }
  void SetLink(const std::string& link) { link_ = link; }

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  std::string link_;
};
