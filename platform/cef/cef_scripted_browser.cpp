/*
 * Models a browser's history as a list with current_ as the index into it, and records scripts,
 * reloads and registered objects to be read back. current_ runs from -1, nothing visited yet, to
 * the last entry.
 */
#include "platform/cef/cef_scripted_browser.h"

QWidget* CefScriptedBrowser::View() { return nullptr; }

void CefScriptedBrowser::Navigate(const QUrl& url) {
  // Drops the entries ahead of the current one. At A in A, B, C current_ is 0, so the list shrinks
  // to one entry and the new address becomes entry 1.
  history_.resize(static_cast<size_t>(current_ + 1));
  history_.push_back(url);
  current_ = static_cast<int>(history_.size()) - 1;
}

void CefScriptedBrowser::RunJavaScript(const QString& script) { scripts_.append(script); }

void CefScriptedBrowser::RegisterInvoker(const QString& name, QObject* object) {
  invokers_[name] = object;
}

bool CefScriptedBrowser::CanGoBack() const { return current_ > 0; }

bool CefScriptedBrowser::CanGoForward() const {
  // The cast keeps the comparison signed: with nothing visited it is 0 < 0, hence false.
  return current_ + 1 < static_cast<int>(history_.size());
}

void CefScriptedBrowser::GoBack() {
  if (CanGoBack()) {
    --current_;
  }
}

void CefScriptedBrowser::GoForward() {
  if (CanGoForward()) {
    ++current_;
  }
}

void CefScriptedBrowser::Reload() { ++reloads_; }

QUrl CefScriptedBrowser::CurrentUrl() const {
  return current_ < 0 ? QUrl() : history_[static_cast<size_t>(current_)];
}

const std::vector<QUrl>& CefScriptedBrowser::History() const { return history_; }

const QStringList& CefScriptedBrowser::Scripts() const { return scripts_; }

int CefScriptedBrowser::ReloadCount() const { return reloads_; }

// Null for an unknown name and, as the map holds QPointers, for an object deleted since.
QObject* CefScriptedBrowser::Invoker(const QString& name) const { return invokers_.value(name); }
