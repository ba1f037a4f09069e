/*
 * Shows how far an upload has come in a small frameless window with a header and a bar. The
 * constructor creates and centres both widgets; InitWindow then gives them their texts, styles and
 * starting value. SetProgress moves the bar and closes the window once the work is done.
 * ShowUploadProgressWindow looks for an open window under the registered name before it opens one.
 */
#include "lesson/window/ui/upload_progress_window.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/window_class_names.h"
#include "lesson/window/ui/registered_window.h"

namespace {

constexpr double kDoneTolerance = 1e-7;

// Equal stretches on both sides keep the widget in the middle at whatever width the column has.
void AddCentred(QVBoxLayout* column, QWidget* widget) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(widget);
  row->addStretch();
  column->addLayout(row);
}

}  // namespace

UploadProgressWindow::UploadProgressWindow(QWidget* parent) : BaseWindow(parent) {
  resize(kWidth, kHeight);
  auto* column = new QVBoxLayout(this);
  header_ = new QLabel(QStringLiteral("上传进度"), this);
  bar_ = new QProgressBar(this);
  AddCentred(column, header_);
  AddCentred(column, bar_);
  setWindowFlags(Qt::FramelessWindowHint);
}

std::u16string UploadProgressWindow::GetWindowClassName() const {
  return window_class_names::kUploadProgressWindow;
}

std::u16string UploadProgressWindow::GetWindowId() const {
  return window_class_names::kUploadProgressWindow;
}

void UploadProgressWindow::InitWindow() {
  setWindowTitle(QObject::tr("UPLOAD_PROGRESS_WINDOW_WINDOW_TITLE"));
  header_->setText(QObject::tr("UPLOAD_PROGRESS_WINDOW_LABEL"));
  header_->setFixedHeight(40);
  header_->setStyleSheet(
      "QLabel{background-color:qlineargradient(spread:pad, x1:0, y1:1, x2:0, y2:0, stop:0 "
      "rgba(60,212,255, 255), stop:1 rgba(0,176,238, 255)); font-family:'Microsoft "
      "YaHei';font-size:16px;color:#ffffff; padding-left:3px;}");
  bar_->setStyleSheet(
      "QProgressBar{border: 1px solid grey;text-align: center; }QProgressBar::chunk{background-"
      "color: #fe8900;width: 10px;margin: 0.5px;}");
  bar_->setFixedWidth(350);
  bar_->setValue(0);
}

// The cast drops the fraction: 99.6 shows 99 and leaves the window open, while 100.0 fills the bar
// and closes it. The tolerance absorbs rounding in a computed percentage.
void UploadProgressWindow::SetProgress(double percent) {
  bar_->setValue(static_cast<int>(percent));
  if (std::fabs(percent - 100.0) < kDoneTolerance) {
    close();
  }
}

UploadProgressWindow* GetUploadProgressWindow() {
  return FindRegisteredWindow<UploadProgressWindow>(window_class_names::kUploadProgressWindow);
}

void ShowUploadProgressWindow() {
  if (!RaiseOpenWindow(GetUploadProgressWindow())) {
    OpenRegisteredWindow<UploadProgressWindow>();
  }
}
