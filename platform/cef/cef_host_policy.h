#pragma once

#include <QUrl>

// Pages may reach native objects only when they come from one of the service
// hosts of the configuration (scheme, host and port all equal).
bool IsServiceHostUrl(const QUrl& url);
