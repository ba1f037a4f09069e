#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class WebPage;

// What a service page may reach of the web page window as its native object: the
// window's three page calls and nothing else (no widget slots, no properties to write).
class WebPageInvoker : public QObject {
  Q_OBJECT

public:
  explicit WebPageInvoker(WebPage* window);

public slots:
  void toGrabOrders();
  void toCreateCourse();
  QString getAuth();

private:
  QPointer<WebPage> window_;
};
