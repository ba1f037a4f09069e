/*
 * Connects an embedded browser view to its owner: page events go to stored callbacks, to the
 * ui_kit box helpers or just to the debug log. The context menu works in two steps, one method
 * describing an entry by index and another carrying out the id that entry was given. A callback
 * may be left unset, since each is checked before it is called.
 */
#include "ui_kit/custom_cef_view.h"

#include <QDebug>
#include <QDragEnterEvent>

#include "ui_kit/cef_view_boxes.h"

namespace {

// These ids tie the two menu methods together: the id onContextMenuItem gives an entry selects the
// case in onContextMenuCommand.
enum MenuCommand { kCommandBack = 0, kCommandForward = 1, kCommandReload = 2 };

}  // namespace

CustomCefView::CustomCefView(const QString& url, QWidget* parent) : QCefView(url, parent) {
  // Closing the view deletes it, so it must be created with new, and a pointer to it must not be
  // used after the close.
  setAttribute(Qt::WA_DeleteOnClose);
}

CustomCefView::~CustomCefView() { qDebug() << "CustomCefView::~CustomCefView"; }

void CustomCefView::SetFirstStringCallback(StringCallback callback) {
  first_string_callback_ = std::move(callback);
}

void CustomCefView::SetLoadEndCallback(LoadEndCallback callback) {
  load_end_callback_ = std::move(callback);
}

void CustomCefView::SetTitleCallback(StringCallback callback) {
  title_callback_ = std::move(callback);
}

void CustomCefView::SetPageCallCallback(PageCallCallback callback) {
  page_call_callback_ = std::move(callback);
}

// Returns true for an unknown id as well, which then does nothing.
bool CustomCefView::onContextMenuCommand(int command_id) {
  switch (command_id) {
    case kCommandBack:
      browserGoBack();
      break;
    case kCommandForward:
      browserGoForward();
      break;
    case kCommandReload:
      browserReload();
      break;
    default:
      break;
  }
  return true;
}

bool CustomCefView::onContextMenuItem(int index, int& command_id, QString& label, bool& enabled) {
  switch (index) {
    case 0:
      command_id = kCommandBack;
      // Called through QObject, so translations of these labels are looked up in the "QObject"
      // context, not in "CustomCefView".
      label = QObject::tr("back");
      enabled = browserCanGoBack();
      return true;
    case 1:
      command_id = kCommandForward;
      label = QObject::tr("forward");
      enabled = browserCanGoForward();
      return true;
    case 2:
      command_id = kCommandReload;
      label = QObject::tr("reload");
      enabled = true;
      return true;
    default:
      // No entry has this index; -1 matches no MenuCommand, so passing it on as a command would do
      // nothing.
      command_id = -1;
      label.clear();
      enabled = false;
      return false;
  }
}

void CustomCefView::onLoadStateChange(bool loading) {
  qDebug() << "CustomCefView::onLoadStateChange" << loading;
}

void CustomCefView::onLoadStart() { qDebug() << "CustomCefView::onLoadStart"; }

void CustomCefView::onLoadEnd(int http_status) {
  qDebug() << "CustomCefView::onLoadEnd" << http_status;
  if (load_end_callback_) {
    load_end_callback_(http_status);
  }
}

void CustomCefView::onLoadError(int error_code, const QString& error_text,
                                const QString& failed_url) {
  // A failed load is only logged here; load_end_callback_ is called from onLoadEnd alone.
  qDebug() << "CustomCefView::onLoadError" << error_code << error_text << failed_url;
}

void CustomCefView::onQCefUrlRequest(const QString& url) { ShowCefUrlRequestBox(this, url); }

void CustomCefView::onQCefQueryRequest(const QCefQuery& query) {
  AnswerCefQueryRequest(this, query);
}

void CustomCefView::onAddressChange(const QString& url) {
  if (first_string_callback_) {
    first_string_callback_(url.toStdString());
  }
}

void CustomCefView::onLoadProgress(int /*percent*/) {}

void CustomCefView::onTitleChange(const QString& title) {
  if (title_callback_) {
    title_callback_(title.toStdString());
  }
}

void CustomCefView::onPageCall(const QString& name, const QString& argument) {
  if (page_call_callback_) {
    page_call_callback_(name.toStdString(), argument.toStdString());
  }
}

// Refusing the drag on entry means Qt sends this widget no move or drop events for it.
void CustomCefView::dragEnterEvent(QDragEnterEvent* event) { event->ignore(); }
