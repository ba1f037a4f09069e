#pragma once

#include <QString>
#include <QVariantMap>

// A named event with properties that native code raises in the page (as a DOM
// CustomEvent whose detail holds the properties).
class QCefEvent {
public:
  explicit QCefEvent(const QString& name);

  QString name() const;
  void setStringProperty(const QString& key, const QString& value);
  void setIntProperty(const QString& key, int value);
  void setDoubleProperty(const QString& key, double value);
  void setBoolProperty(const QString& key, bool value);
  QVariantMap properties() const;
  // The script that raises the event in the page.
  QString ToScript() const;

private:
  QString name_;
  QVariantMap properties_;
};
