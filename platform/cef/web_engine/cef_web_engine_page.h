#pragma once

#include <QWebEnginePage>

// The page of every embedded browser: as Chromium's page, except that a
// certificate error is overridden for a chain of the configured CA file.
class CefWebEnginePage : public QWebEnginePage {
  Q_OBJECT

public:
  explicit CefWebEnginePage(QObject* parent);

protected:
  bool certificateError(const QWebEngineCertificateError& error) override;
};
