#pragma once

#include <QList>
#include <QSslCertificate>
#include <QString>

// Whether the web engine may go on past a certificate error. The engine trusts
// only the system's roots, so a service certified by the configured CA file
// (the development service's) fails there; such a chain is let through only
// when it ends at one of those CAs and passes Qt's full check for the host
// (signatures, dates, name) against Qt's default CAs, which start-up extends
// by the same file.
bool ChainVerifiesToCa(const QList<QSslCertificate>& chain, const QString& host,
                       const QList<QSslCertificate>& cas);
