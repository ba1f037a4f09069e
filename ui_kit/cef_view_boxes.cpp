/*
 * Shows browser requests in modal boxes over the view's window and answers queries.
 */
#include "ui_kit/cef_view_boxes.h"

#include <QMessageBox>

#include "platform/cef/qcef_query.h"

void ShowCefUrlRequestBox(QWidget* view, const QString& url) {
  QMessageBox::information(view->window(), QStringLiteral("QCef Url Request"),
                           QStringLiteral("Current Thread: QT_UI\r\nUrl: %1").arg(url),
                           QMessageBox::Ok);
}

void AnswerCefQueryRequest(QWidget* view, const QCefQuery& query) {
  QMessageBox::information(
      view->window(), QStringLiteral("QCef Query Request"),
      QStringLiteral("Current Thread: QT_UI\r\nQuery: %1").arg(query.reqeust()), QMessageBox::Ok);
  // The box above blocks until the user dismisses it, so the page gets its answer only after that.
  query.responseSuccess(query.reqeust().toUpper());
}
