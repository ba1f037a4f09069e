/*
 * Puts a browser backend from the CefManager inside a widget and hands navigation and script calls
 * on to it. Reports come back through CefViewEvents into the virtual on… methods, whose bodies
 * here do nothing, so a subclass overrides just those it needs. The context menu is built anew for
 * each request from the subclass's items.
 */
#include "platform/cef/qcef_view.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QMenu>
#include <QVBoxLayout>

#include "platform/cef/cef_browser_backend.h"
#include "platform/cef/cef_manager.h"

namespace {

// Items are asked for until one answers false; a view that answers true without
// filling anything must not keep the menu asking forever.
const int kMaxMenuItems = 32;

// An absolute path such as /opt/a.html becomes a file URL; for other text Qt guesses, adding an
// http scheme to a bare host name.
QUrl ToUrl(const QString& text) {
  if (QFileInfo(text).isAbsolute()) {
    return QUrl::fromLocalFile(text);
  }
  return QUrl::fromUserInput(text);
}

}  // namespace

// The QWidget base exists before the backend is made, so the backend can use this view as a
// parent. Reports that arrive while this constructor runs reach the empty methods here, not a
// subclass's overrides.
QCefView::QCefView(const QString& url, QWidget* parent)
    : QWidget(parent), backend_(CefManager::GetInstance()->CreateBrowser(this)) {
  if (QWidget* view = backend_->View()) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view);
  }
  if (!url.isEmpty()) {
    navigateToUrl(url);
  }
}

// Defined here because the unique_ptr needs the complete backend type to delete it. The backend
// goes before QWidget deletes the child widgets.
QCefView::~QCefView() = default;

void QCefView::navigateToUrl(const QString& url) { backend_->Navigate(ToUrl(url)); }

void QCefView::runJavaScript(const QString& script) { backend_->RunJavaScript(script); }

// True means that the script was handed to the backend, not that the page listened.
bool QCefView::triggerEvent(const QCefEvent& event) {
  if (event.name().isEmpty()) {
    return false;
  }
  backend_->RunJavaScript(event.ToScript());
  return true;
}

void QCefView::registerInvoker(const QString& name, QObject* object) {
  backend_->RegisterInvoker(name, object);
}

bool QCefView::browserCanGoBack() const { return backend_->CanGoBack(); }

bool QCefView::browserCanGoForward() const { return backend_->CanGoForward(); }

void QCefView::browserGoBack() { backend_->GoBack(); }

void QCefView::browserGoForward() { backend_->GoForward(); }

void QCefView::browserReload() { backend_->Reload(); }

QUrl QCefView::currentUrl() const { return backend_->CurrentUrl(); }

CefBrowserBackend* QCefView::Backend() const { return backend_.get(); }

bool QCefView::onContextMenuCommand(int /*command_id*/) { return false; }

bool QCefView::onContextMenuItem(int /*index*/, int& /*command_id*/, QString& /*label*/,
                                 bool& /*enabled*/) {
  return false;
}

void QCefView::onLoadStateChange(bool /*loading*/) {}

void QCefView::onLoadStart() {}

void QCefView::onLoadEnd(int /*http_status*/) {}

void QCefView::onLoadError(int /*error_code*/, const QString& /*error_text*/,
                           const QString& /*failed_url*/) {}

void QCefView::onQCefUrlRequest(const QString& /*url*/) {}

void QCefView::onQCefQueryRequest(const QCefQuery& /*query*/) {}

void QCefView::onAddressChange(const QString& /*url*/) {}

void QCefView::onLoadProgress(int /*percent*/) {}

void QCefView::onTitleChange(const QString& /*title*/) {}

void QCefView::onPageCall(const QString& /*name*/, const QString& /*argument*/) {}

QMenu* QCefView::BuildContextMenu() {
  auto* menu = new QMenu(this);
  for (int index = 0; index < kMaxMenuItems; ++index) {
    int command_id = -1;
    QString label;
    bool enabled = false;
    if (!onContextMenuItem(index, command_id, label, enabled)) {
      break;
    }
    // A skipped entry still uses up an index. Answers of (4, "Copy"), (-1, "") and then false give
    // a menu with one item.
    if (command_id < 0 || label.isEmpty()) {
      continue;
    }
    QAction* action = menu->addAction(label);
    action->setEnabled(enabled);
    // The id is captured by value, as the variable is gone by the time the user picks the item.
    connect(action, &QAction::triggered, this,
            [this, command_id] { onContextMenuCommand(command_id); });
  }
  return menu;
}

void QCefView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = BuildContextMenu();
  // popup() returns while the menu is still open, so the menu has to delete itself when it closes.
  menu->setAttribute(Qt::WA_DeleteOnClose);
  if (menu->isEmpty()) {
    delete menu;
    return;
  }
  menu->popup(event->globalPos());
  event->accept();
}
