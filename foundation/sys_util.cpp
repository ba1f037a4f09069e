/*
 * Answers questions about the machine and the moment: kernel version, system name, network adapter
 * address, wall-clock time and new UUIDs. The version and the address are kept for the process,
 * the first in an atomic and the second in a function-local static, while the rest is worked out
 * on each call. The parsing of release texts and the walk through the adapter folder stand apart
 * from the cached getters and take their input as arguments.
 */
#include "foundation/sys_util.h"

#include <sys/utsname.h>

#include <atomic>
#include <chrono>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace {

constexpr int kArphrdLoopback = 772;
const char kUnknownMac[] = "unknowuser00";

// 0 stands for not yet known. Threads that race on the first call do the same work and store the
// same number, so no lock is needed.
std::atomic<int> g_os_version_number{0};

// Reads at most 256 bytes and trims the line end; a file that cannot be opened gives an empty
// text.
QString ReadSmallFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return QString();
  }
  return QString::fromLatin1(file.read(256)).trimmed();
}

// "aa:bb:cc:dd:ee:ff" -> "aabbccddeeff"; empty for anything else or all zeros.
std::string NormaliseMac(const QString& text) {
  QString digits = text;
  // Colons go wherever they stand, so twelve bare digits pass as well.
  digits.remove(QLatin1Char(':'));
  digits = digits.toLower();
  if (digits.size() != 12) {
    return std::string();
  }
  bool any_non_zero = false;
  for (QChar c : digits) {
    const bool hex = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                     (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
    if (!hex) {
      return std::string();
    }
    any_non_zero = any_non_zero || c != QLatin1Char('0');
  }
  return any_non_zero ? digits.toStdString() : std::string();
}

}  // namespace

int OsVersionNumberFromRelease(const std::string& release) {
  int major = 0;
  int minor = 0;
  size_t pos = 0;
  auto read_number = [&](int& value) {
    const size_t start = pos;
    // Six digits at most keep major * 100 + minor within an int. A longer major number then fails
    // the '.' test below and gives 0.
    while (pos < release.size() && release[pos] >= '0' && release[pos] <= '9' && pos - start < 6) {
      value = value * 10 + (release[pos] - '0');
      ++pos;
    }
    return pos > start;
  };
  if (!read_number(major) || pos >= release.size() || release[pos] != '.') {
    return 0;
  }
  ++pos;
  if (!read_number(minor)) {
    return 0;
  }
  // "6.1.0-18-amd64" gives 601 and "5.15" gives 515.
  return major * 100 + minor;
}

int GetOsVersionNumber() {
  int number = g_os_version_number.load();
  if (number > 0) {
    return number;
  }
  utsname name{};
  if (uname(&name) == 0) {
    number = OsVersionNumberFromRelease(name.release);
  }
  // A failure stores 0, which the test above does not take as an answer, so the next call tries
  // again.
  g_os_version_number.store(number);
  return number;
}

std::string GetOsVersionName() {
  utsname name{};
  if (uname(&name) != 0 || name.sysname[0] == '\0') {
    return "Linux";
  }
  return name.sysname;
}

std::string MacAddressFromNetFolder(const std::string& net_folder) {
  const QDir dir(QString::fromStdString(net_folder));
  const QStringList names =
      dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
  // Adapters backed by a device come before virtual ones (bridges, tunnels).
  std::string virtual_mac;
  // Names come sorted, so the same adapters give the same choice each time. With a bridge "br0"
  // and a device-backed "eth0", the address of br0 is only remembered and that of eth0 is
  // returned.
  for (const QString& name : names) {
    const QString folder = dir.filePath(name);
    // An unreadable type file converts to 0 and so does not count as loopback; the address then
    // decides.
    if (ReadSmallFile(folder + QStringLiteral("/type")).toInt() == kArphrdLoopback) {
      continue;
    }
    const std::string mac = NormaliseMac(ReadSmallFile(folder + QStringLiteral("/address")));
    if (mac.empty()) {
      continue;
    }
    if (QFileInfo::exists(folder + QStringLiteral("/device"))) {
      return mac;
    }
    if (virtual_mac.empty()) {
      virtual_mac = mac;
    }
  }
  return virtual_mac.empty() ? kUnknownMac : virtual_mac;
}

// Listing the adapters costs about 0.1 ms and the answer holds for the run.
std::string GetMacAddress() {
  // Set up once, even with several threads calling. The fallback text is kept in the same way, so
  // an adapter that appears later is not noticed.
  static const std::string mac = MacAddressFromNetFolder("/sys/class/net");
  return mac;
}

// This is wall-clock time and can jump when the clock is set, so it does not suit measuring
// durations.
uint64_t GetCurrentTimeMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

std::string GenerateUuid() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}
