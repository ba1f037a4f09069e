// Wrapping and eliding arbitrary UTF-16 text: wrapping only ever adds line
// feeds, never inside a surrogate pair, and eliding gives a prefix of the
// first line, with or without the ellipsis.
#include <QGuiApplication>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/widgets/text_measure.h"

// Font lookups keep caches in system libraries until exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Gui.so\nleak:libQt5Core.so\nleak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static QGuiApplication app(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) {
    return 0;
  }
  const int pixel_size = 1 + data[0] % 40;
  const int max_width = data[1] * 2 - 50;
  const int extra = data[2] % 20;
  std::u16string text;
  for (size_t i = 3; i + 1 < size; i += 2) {
    text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  }
  const QString source = QString::fromStdU16String(text);

  QString wrapped = source;
  WrapTextToWidth(wrapped, extra, pixel_size, max_width);
  int from = 0;
  for (int i = 0; i < wrapped.size(); ++i) {
    if (from < source.size() && wrapped.at(i) == source.at(from)) {
      ++from;
      continue;
    }
    if (wrapped.at(i) != QLatin1Char('\n') ||
        (i > 0 && wrapped.at(i - 1).isHighSurrogate() && i + 1 < wrapped.size() &&
         wrapped.at(i + 1).isLowSurrogate())) {
      abort();
    }
  }
  if (from != source.size()) {
    abort();
  }

  QString measured;
  MeasureTextWidth(text, measured, extra, pixel_size, data[2] & 1);
  const QString elided = ElideTextToWidth(text, extra, pixel_size, max_width, data[2] & 2);
  QString body = elided;
  if (body.endsWith(QStringLiteral("..."))) {
    body.chop(3);
  }
  if (!source.startsWith(body) || body.contains(QLatin1Char('\n'))) {
    abort();
  }
  return 0;
}
