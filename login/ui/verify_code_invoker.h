#pragma once

#include <QObject>
#include <QString>

// What the captcha page may reach of the captcha window as its native object:
// the one result call and nothing else (no properties to write).
class VerifyCodeInvoker : public QObject {
  Q_OBJECT

public:
  using QObject::QObject;

public slots:
  void OnGetJiYanParam(QString result) { emit SignalResult(result); }

signals:
  void SignalResult(QString result);
};
