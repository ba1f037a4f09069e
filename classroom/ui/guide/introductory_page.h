#pragma once

#include <QSize>
#include <QWidget>
#include <string>
#include <vector>

// A click-through guide laid over the class window: one full-window picture per
// page (drawn by the style sheet for the page's name), a left click shows the
// next, and after the last page the guide removes itself.
class IntroductoryPage : public QWidget {
  Q_OBJECT

public:
  static constexpr int kClassroomGuidePages = 3;

  explicit IntroductoryPage(QWidget* parent);

  // The group class's guide over window, started and shown.
  static IntroductoryPage* ShowClassroomGuide(QWidget* window);

  void AddPage(const std::string& name);
  void SetPages(const std::vector<std::string>& names);
  void SetPageSize(const QSize& size);
  void Start();
  void ShowNextPage();

  int CurrentPage() const { return current_page_; }
  QWidget* PageWidget() const { return page_; }

protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

private:
  void ShowCurrentPage();

  std::vector<std::string> pages_;
  QWidget* page_ = nullptr;
  int current_page_ = -1;
};
