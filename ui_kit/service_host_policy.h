#pragma once

#include <QUrl>
#include <string>

// Whether a page comes from one of the service hosts of the configuration
// (scheme, host and port all equal): the policy start-up gives the embedded
// browser, so that only those pages reach native objects.
bool IsConfiguredServiceOrigin(const QUrl& url);
// Whether the page comes from the one configured host of that name.
bool IsOriginOfHost(const QUrl& url, const std::string& host_name);
// Whether an outside link may open in the web window: https on one of the
// configured service hosts.
bool IsOpenableServiceLink(const std::string& link);
