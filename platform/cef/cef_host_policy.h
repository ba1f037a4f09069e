#pragma once

#include <QUrl>
#include <functional>

// Which pages may reach native objects; start-up gives the predicate (the
// configured service hosts). Until then no page may.
using ServiceHostPolicy = std::function<bool(const QUrl& url)>;
void SetServiceHostPolicy(ServiceHostPolicy policy);

// An http(s) page that the policy allows.
bool IsServiceHostUrl(const QUrl& url);
