/*
 * Gathers screen size, system version, processor width and memory into one line of text and sends
 * it as a client log event, and reads installer values from an INI file. The screen reader and the
 * INI path are process-wide settings, each held in a GuardedValue. They should be set before the
 * report or the lookup runs, which otherwise use 0x0 and the default path.
 */
#include "foundation/system_report.h"

#include <QCoreApplication>
#include <QSettings>
#include <QSize>
#include <QSysInfo>
#include <unistd.h>

#include "foundation/client_log_event.h"
#include "foundation/guarded_value.h"
#include "foundation/string_util.h"
#include "foundation/sys_util.h"

namespace {

// A function-local static is built on first use, so it is ready even for a call made while other
// globals are still being set up.
GuardedValue<QString>& RegistryFilePath() {
  static GuardedValue<QString> path;
  return path;
}

GuardedValue<std::function<QSize()>>& ScreenSizeReader() {
  static GuardedValue<std::function<QSize()>> reader;
  return reader;
}

}  // namespace

std::string FormatSystemReport(int width, int height, const std::string& os, int bits,
                               uint64_t memory_kb) {
  // Two divisions by 1024 turn KB into GB: 8388608 KB gives 8.
  const double memory_gb = static_cast<double>(memory_kb) * (1.0 / 1024) * (1.0 / 1024);
  return FormatString("resolution: %dx%d, OS: %s, systemBit: %dBit, memory: %.0lfGB", width, height,
                      os, bits, memory_gb);
}

std::string FormatOsText(const std::string& name, int version_number) {
  if (version_number <= 0) {
    return name;
  }
  // Undoes major * 100 + minor: 601 splits into 6 and 1.
  return FormatString("%s%d.%d", name, version_number / 100, version_number % 100);
}

int GetSystemBits() {
  const QString arch = QSysInfo::currentCpuArchitecture();
  // Names such as "x86_64" and "arm64" carry the width; s390x is a 64-bit architecture whose name
  // does not, so it is listed by itself.
  return arch.contains(QStringLiteral("64")) || arch == QStringLiteral("s390x") ? 64 : 32;
}

uint64_t GetTotalPhysicalMemoryKB() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  // sysconf returns -1 when it cannot answer, which must not reach the unsigned casts below.
  if (pages <= 0 || page_size <= 0) {
    return 0;
  }
  // Widening before the multiplication keeps the byte count from overflowing where long has 32
  // bits. 2097152 pages of 4096 bytes give 8388608 KB.
  return (static_cast<uint64_t>(pages) * static_cast<uint64_t>(page_size)) >> 10;
}

// The reader will run on whichever thread calls ReportSystemInfo, so it must be fit for that.
void SetScreenSizeReader(std::function<QSize()> reader) {
  ScreenSizeReader().Set(std::move(reader));
}

void ReportSystemInfo() {
  // The local copy keeps the function alive during the call, even if another reader is set
  // meanwhile.
  const std::function<QSize()> reader = ScreenSizeReader().Get();
  const QSize screen = reader ? reader() : QSize(0, 0);
  ClientLogEvent event;
  event.type = "pc_resolution";
  event.content = FormatSystemReport(screen.width(), screen.height(),
                                     FormatOsText(GetOsVersionName(), GetOsVersionNumber()),
                                     GetSystemBits(), GetTotalPhysicalMemoryKB());
  event.source = "Server";
  event.bizId = "0";
  SendClientLogEvent(event);
}

void SetRegistryFilePath(const QString& path) { RegistryFilePath().Set(path); }

QString GetRegistryFilePath() {
  const QString path = RegistryFilePath().Get();
  // Setting an empty path therefore brings the default back.
  if (!path.isEmpty()) {
    return path;
  }
  return QCoreApplication::applicationDirPath() + QStringLiteral("/registry.ini");
}

std::u16string ReadRegistryString(const std::u16string& sub_key, const std::u16string& value_name) {
  QString key = QString::fromStdU16String(sub_key);
  // QSettings separates groups with '/', so the registry's backslashes are turned before the value
  // name is added.
  key.replace(QLatin1Char('\\'), QLatin1Char('/'));
  key += QLatin1Char('/') + QString::fromStdU16String(value_name);
  const QSettings settings(GetRegistryFilePath(), QSettings::IniFormat);
  const QVariant value = settings.value(key);
  // An unquoted text with commas comes back split; it is still one text.
  if (value.userType() == QMetaType::QStringList) {
    return value.toStringList().join(QLatin1Char(',')).toStdU16String();
  }
  // Only plain text counts, as only REG_SZ did.
  if (value.userType() != QMetaType::QString) {
    // A missing key gives an invalid QVariant and ends here too, so callers cannot tell it from an
    // empty text.
    return {};
  }
  return value.toString().toStdU16String();
}
