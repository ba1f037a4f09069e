#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class QCefView;

// The object that page script reaches as "QCefClient": page calls and queries.
// Each call is checked against the page's address at the moment it arrives.
class CefPageBridge : public QObject {
  Q_OBJECT

public:
  using UrlSource = std::function<QUrl()>;
  using Answer = std::function<void(int id, bool success, const QString& text)>;

  CefPageBridge(QCefView* view, UrlSource page_url, Answer answer, QObject* parent);

public slots:
  void invoke(const QString& name, const QString& argument);
  void query(int id, const QString& request);
  void urlRequest(const QString& url);

private:
  QCefView* view_;
  UrlSource page_url_;
  Answer answer_;
};
