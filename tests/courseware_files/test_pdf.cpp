/*
 * Writes PDFs whose pages can be told apart after rendering, and reads the number back from the
 * image. WriteTestPdf paints n squares on page n and TestPdfPageNumber counts them at the same
 * coordinates, so both rely on the two constants and on a rendering of one pixel per point.
 * EncryptedTestPdf builds its file by hand, byte offsets included.
 */
#include "tests/courseware_files/test_pdf.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

constexpr int kMarkPoints = 20;
constexpr int kMarkTop = 40;

}  // namespace

QString WriteTestPdf(const QString& path, int pages) {
  QPdfWriter writer(path);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  // At 72 dots per inch one painter unit is one point, so the marks keep their coordinates in a
  // rendering of one pixel per point.
  writer.setResolution(72);
  QPainter painter(&writer);
  for (int n = 1; n <= pages; ++n) {
    if (n > 1) {
      writer.newPage();
    }
    for (int mark = 0; mark < n; ++mark) {
      // kMarkTop serves as the left margin too: the squares cover x from 40 to 60, 80 to 100 and
      // so on, with gaps as wide as a square.
      painter.fillRect(QRect(kMarkTop + mark * 2 * kMarkPoints, kMarkTop, kMarkPoints, kMarkPoints),
                       Qt::darkBlue);
    }
    painter.drawText(QPointF(kMarkTop, 200), QString("Page %1").arg(n));
  }
  painter.end();
  return path;
}

int TestPdfPageNumber(const QImage& page) {
  int marks = 0;
  const int y = kMarkTop + kMarkPoints / 2;
  // Samples the middle of each place a square may take: x = 50, 90, 130. With two marks, 130 is
  // paper and the count is 2. An A4 page 595 pixels wide has 14 such places, so higher page
  // numbers can't be told apart.
  for (int x = kMarkTop + kMarkPoints / 2; x < page.width(); x += 2 * kMarkPoints) {
    if (qGray(page.pixel(x, y)) > 128) {
      break;
    }
    ++marks;
  }
  return marks;
}

QByteArray EncryptedTestPdf() {
  // The standard security handler with an owner and user entry that the empty
  // password does not open.
  QByteArray body = "%PDF-1.4\n";
  QList<int> offsets;
  const char* objects[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
      "<< /Filter /Standard /V 1 /R 2 /P -4 "
      "/O <0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20> "
      "/U <a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebfc0> >>",
  };
  for (int i = 0; i < 4; ++i) {
    // The offset is taken before the object is appended, since the cross-reference table must
    // point at its first byte.
    offsets.append(body.size());
    body += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const int xref = body.size();
  body += "xref\n0 5\n0000000000 65535 f \n";
  for (int offset : offsets) {
    // A cross-reference entry must be exactly 20 bytes long, hence the ten padded digits and the
    // space before the line feed.
    body += QString("%1 00000 n \n").arg(offset, 10, 10, QChar('0')).toLatin1();
  }
  body +=
      "trailer\n<< /Size 5 /Root 1 0 R /Encrypt 4 0 R "
      "/ID [<00112233445566778899aabbccddeeff> <00112233445566778899aabbccddeeff>] >>\n"
      "startxref\n" +
      QByteArray::number(xref) + "\n%%EOF\n";
  return body;
}
