/*
 * Serves both the browser and the presentation page interface with a label in place of the page.
 * Navigation and scripts do nothing, the history and the address are empty, and Load reports
 * failure to the stored callback.
 */
#include "platform/cef/cef_engine_missing_view.h"

CefEngineMissingView::CefEngineMissingView(QWidget* parent)
    : notice_(new QLabel(QObject::tr("CEF_WEB_ENGINE_MISSING"), parent)) {
  notice_->setAlignment(Qt::AlignCenter);
  notice_->setWordWrap(true);
}

// notice_ is a QPointer: if the parent widget has already deleted the label, it reads null and the
// delete does nothing.
CefEngineMissingView::~CefEngineMissingView() { delete notice_; }

QWidget* CefEngineMissingView::View() { return notice_; }

void CefEngineMissingView::Navigate(const QUrl& /*url*/) {}

void CefEngineMissingView::RunJavaScript(const QString& /*script*/) {}

void CefEngineMissingView::RegisterInvoker(const QString& /*name*/, QObject* /*object*/) {}

bool CefEngineMissingView::CanGoBack() const { return false; }

bool CefEngineMissingView::CanGoForward() const { return false; }

void CefEngineMissingView::GoBack() {}

void CefEngineMissingView::GoForward() {}

void CefEngineMissingView::Reload() {}

QUrl CefEngineMissingView::CurrentUrl() const { return QUrl(); }

// A load fails at once, so that its owner stops waiting for the page.
void CefEngineMissingView::Load(const QUrl& /*url*/) {
  // The callback runs inside Load itself, so one set afterwards hears nothing of that load.
  if (load_finished_) {
    load_finished_(false);
  }
}

void CefEngineMissingView::RunScript(const QString& /*script*/) {}

void CefEngineMissingView::SetLoadFinishedCallback(LoadFinishedCallback callback) {
  load_finished_ = std::move(callback);
}

void CefEngineMissingView::SetScriptObject(QObject* /*object*/) {}
