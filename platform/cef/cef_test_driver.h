#pragma once

#include <QStringList>
#include <QUrl>
#include <vector>

#include "platform/cef/qcef_query.h"

class CefScriptedBrowser;
class QCefView;
class QMenu;
class QObject;

// Plays the browser's side for tests: while installed, every new QCefView gets a
// scripted browser (no engine starts) and the manager counts as initialised.
class CefTestDriver {
public:
  static void Install();
  static void Uninstall();

  // The page load that a navigation starts, finished with an HTTP status.
  static void FinishLoad(QCefView* view, int http_status = 200);
  // A load that fails: the error, then the end with status 0.
  static void FailLoad(QCefView* view, int error_code, const QString& error_text);
  // The page follows a link: a new history entry, then a finished load.
  static void FollowLink(QCefView* view, const QString& url);
  static void SetTitle(QCefView* view, const QString& title);
  // Calls from the page currently shown; false when the page may not make them.
  static bool PageCall(QCefView* view, const QString& name, const QString& argument);
  static bool Query(QCefView* view, const QString& request, QCefQuery::Responder answer);
  static bool UrlRequest(QCefView* view, const QString& url);
  // Calls an invokable method of a registered invoker as page script would.
  static bool InvokeMethod(QCefView* view, const QString& invoker, const char* method,
                           QString* text_result);

  static std::vector<QUrl> History(QCefView* view);
  static QStringList Scripts(QCefView* view);
  static int ReloadCount(QCefView* view);
  static QObject* Invoker(QCefView* view, const QString& name);
  // The context menu the view would show (the caller deletes it).
  static QMenu* ContextMenu(QCefView* view);

private:
  static CefScriptedBrowser* Scripted(QCefView* view);
};
