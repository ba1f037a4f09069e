#pragma once

#include <QString>
#include <QUrl>

#include "platform/cef/qcef_query.h"

class QCefView;

// The one road by which a browser reports to its view. Calls from pages are
// checked against the service hosts here, whichever browser sent them.
class CefViewEvents {
public:
  static void LoadStateChange(QCefView* view, bool loading);
  static void LoadStart(QCefView* view);
  static void LoadEnd(QCefView* view, int http_status);
  static void LoadError(QCefView* view, int code, const QString& text, const QString& url);
  static void AddressChange(QCefView* view, const QString& url);
  static void LoadProgress(QCefView* view, int percent);
  static void TitleChange(QCefView* view, const QString& title);
  static void UrlRequest(QCefView* view, const QUrl& origin, const QString& url);
  // False when the origin may not call native code (the call is dropped).
  static bool PageCall(QCefView* view, const QUrl& origin, const QString& name,
                       const QString& argument);
  static bool Query(QCefView* view, const QUrl& origin, const QCefQuery& query);
};
