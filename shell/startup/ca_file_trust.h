#pragma once

#include <string>

// Qt's own network stack (QNetworkAccessManager, QSslSocket) and the embedded
// browser trust the certificates of the configured CA file besides the
// system's roots, as the HTTP client and the WebSocket do.
void TrustCaFile(const std::string& ca_file);
