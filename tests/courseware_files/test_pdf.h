#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// A PDF of A4 pages written by Qt; page n shows n dark squares in a row at
// the top left, so a rendered page tells its number.
QString WriteTestPdf(const QString& path, int pages);
// The number of marks on a rendered page.
int TestPdfPageNumber(const QImage& page);
// A small PDF that MuPDF opens only with a password.
QByteArray EncryptedTestPdf();
