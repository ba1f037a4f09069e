/*
 * Shows named pages one after another on a single child widget that fills the guide. Start moves
 * the index from -1 to 0, and each left-button release adds one through ShowNextPage.
 * ShowCurrentPage restyles the child or, past the last name, deletes the guide, so the names must
 * be in place before Start.
 */
#include "classroom/ui/guide/introductory_page.h"

#include <QMouseEvent>
#include <QStyle>

IntroductoryPage::IntroductoryPage(QWidget* parent) : QWidget(parent) {
  page_ = new QWidget(this);
  page_->move(0, 0);
}

IntroductoryPage* IntroductoryPage::ShowClassroomGuide(QWidget* window) {
  auto* guide = new IntroductoryPage(window);
  guide->move(0, 0);
  guide->SetPageSize(window->size());
  for (int page = 1; page <= kClassroomGuidePages; ++page) {
    guide->AddPage(QStringLiteral("wid_introductory_page_%1").arg(page).toStdString());
  }
  guide->Start();
  guide->raise();
  guide->show();
  return guide;
}

void IntroductoryPage::AddPage(const std::string& name) { pages_.push_back(name); }

void IntroductoryPage::SetPages(const std::vector<std::string>& names) { pages_ = names; }

void IntroductoryPage::SetPageSize(const QSize& size) {
  setFixedSize(size);
  page_->setFixedSize(size);
}

void IntroductoryPage::Start() {
  current_page_ = 0;
  ShowCurrentPage();
}

void IntroductoryPage::ShowNextPage() {
  ++current_page_;
  ShowCurrentPage();
}

void IntroductoryPage::ShowCurrentPage() {
  if (current_page_ >= 0 && current_page_ < static_cast<int>(pages_.size())) {
    page_->setObjectName(QString::fromStdString(pages_[current_page_]));
    // The style sheet draws the page for the new name only once it is applied again.
    page_->setStyle(style());
    return;
  }
  // Index 3 with three names ends here, and so does Start with no names. Deletion waits for the
  // event loop, so ShowClassroomGuide can still finish with its pointer.
  if (static_cast<size_t>(current_page_) >= pages_.size()) {
    deleteLater();
  }
}

// Presses stop here so the class window below never sees them.
void IntroductoryPage::mousePressEvent(QMouseEvent* event) { event->accept(); }

void IntroductoryPage::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    ShowNextPage();
  }
}
