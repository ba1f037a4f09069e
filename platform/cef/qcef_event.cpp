/*
 * Collects a name and typed properties, then writes both as JSON into one script statement.
 */
#include "platform/cef/qcef_event.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

QCefEvent::QCefEvent(const QString& name) : name_(name) {}

QString QCefEvent::name() const { return name_; }

// The setters share one map, so setting a key again replaces its value, even one of another type.
void QCefEvent::setStringProperty(const QString& key, const QString& value) {
  properties_[key] = value;
}

void QCefEvent::setIntProperty(const QString& key, int value) { properties_[key] = value; }

void QCefEvent::setDoubleProperty(const QString& key, double value) { properties_[key] = value; }

void QCefEvent::setBoolProperty(const QString& key, bool value) { properties_[key] = value; }

QVariantMap QCefEvent::properties() const { return properties_; }

// A JSON document needs an object or array at its top, so the name travels wrapped in an object
// and the script reads it back with .n.
QString QCefEvent::ToScript() const {
  // JSON text is also a safe JavaScript literal for both the name and the detail.
  const QString name =
      QString::fromUtf8(QJsonDocument(QJsonObject{{"n", name_}}).toJson(QJsonDocument::Compact));
  const QString detail = QString::fromUtf8(
      QJsonDocument(QJsonObject::fromVariantMap(properties_)).toJson(QJsonDocument::Compact));
  // One arg() call fills both places, so a "%2" inside the name stays text. Event "saved" with id
  // 7 gives CustomEvent(({"n":"saved"}).n, {detail: {"id":7}}).
  return QStringLiteral("window.dispatchEvent(new CustomEvent((%1).n, {detail: %2}));")
      .arg(name, detail);
}
