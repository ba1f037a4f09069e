/*
 * Forwards page script calls as a signal, hands URL and query requests to the shared message
 * boxes, and leaves the load, address and title notifications without effect.
 */
#include "ui_kit/code_cef_view.h"

#include <QDragEnterEvent>

#include "ui_kit/cef_view_boxes.h"

CodeCefView::CodeCefView(const QString& url, QWidget* parent) : QCefView(url, parent) {
  setAttribute(Qt::WA_DeleteOnClose);
}

// Returns true whatever the command is, as onContextMenuItem does for each item, leaving its
// output arguments untouched.
bool CodeCefView::onContextMenuCommand(int /*command_id*/) { return true; }

bool CodeCefView::onContextMenuItem(int /*index*/, int& /*command_id*/, QString& /*label*/,
                                    bool& /*enabled*/) {
  return true;
}

void CodeCefView::onLoadStateChange(bool /*loading*/) {}

void CodeCefView::onLoadStart() {}

void CodeCefView::onLoadEnd(int /*http_status*/) {}

void CodeCefView::onLoadError(int /*error_code*/, const QString& /*error_text*/,
                              const QString& /*failed_url*/) {}

void CodeCefView::onQCefUrlRequest(const QString& url) { ShowCefUrlRequestBox(this, url); }

void CodeCefView::onQCefQueryRequest(const QCefQuery& query) { AnswerCefQueryRequest(this, query); }

void CodeCefView::onAddressChange(const QString& /*url*/) {}

void CodeCefView::onLoadProgress(int /*percent*/) {}

void CodeCefView::onTitleChange(const QString& /*title*/) {}

// Passes both strings on unchanged; their meaning is left to the connected slot.
void CodeCefView::onPageCall(const QString& name, const QString& argument) {
  emit SignalOnJsCallback(name, argument);
}

// Ignoring the enter event declines the drag, so Qt sends this widget no drop.
void CodeCefView::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
