/*
 * Covers the facts read from the machine: kernel version, network address, unique ids and
 * wall-clock time. Parsing is tested on fixed input, with release strings in a table and a
 * temporary folder laid out like the kernel's network folder. The calls that read the real machine
 * are checked only for form and range, because their values differ between hosts.
 */
#include "foundation/sys_util.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <regex>
#include <set>

namespace {

TEST(OsVersionTest, NumberFromKernelRelease) {
  const struct {
    const char* release;
    int number;
  } kCases[] = {
      {"6.1.0-18-amd64", 601},
      {"5.15.90.1-microsoft-standard", 515},
      {"6.18.44-fc", 618},
      {"4.9", 409},
      {"", 0},
      {"6", 0},
      {"x.1", 0},
      {"6.", 0},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(OsVersionNumberFromRelease(c.release), c.number) << c.release;
  }
}

TEST(OsVersionTest, ReportsTheRunningKernel) {
  EXPECT_EQ(GetOsVersionName(), "Linux");
  EXPECT_GT(GetOsVersionNumber(), 300);
  EXPECT_EQ(GetOsVersionNumber(), GetOsVersionNumber());
}

class MacAddressTest : public ::testing::Test {
protected:
  void AddAdapter(const QString& name, const QString& type, const QString& address, bool device) {
    QDir root(dir_.path());
    root.mkpath(name);
    Write(name + "/type", type);
    Write(name + "/address", address);
    // The "device" subfolder is what sets a hardware adapter apart from a virtual one.
    if (device) {
      root.mkpath(name + "/device");
    }
  }
  std::string Mac() const { return MacAddressFromNetFolder(dir_.path().toStdString()); }

private:
  void Write(const QString& relative, const QString& text) {
    QFile file(dir_.filePath(relative));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.toLatin1() + "\n");
  }
  QTemporaryDir dir_;
};

TEST_F(MacAddressTest, PrefersAdapterWithDeviceOverLoopbackAndVirtual) {
  // br0 has the same type as wlan0, a usable address and the earlier name, so taking the first
  // match would fail here.
  AddAdapter("br0", "1", "AA:BB:CC:00:00:01", false);
  AddAdapter("lo", "772", "00:00:00:00:00:00", false);
  AddAdapter("wlan0", "1", "02:FC:00:00:00:01", true);
  EXPECT_EQ(Mac(), "02fc00000001");
}

TEST_F(MacAddressTest, FallsBackToVirtualAdapter) {
  AddAdapter("lo", "772", "00:00:00:00:00:00", false);
  AddAdapter("veth0", "1", "d6:a0:41:b5:77:a2", false);
  EXPECT_EQ(Mac(), "d6a041b577a2");
}

TEST_F(MacAddressTest, UnknownWhenNoAdapterHasAnAddress) {
  AddAdapter("lo", "772", "00:00:00:00:00:00", false);
  // Having a device is not enough: an empty address and an all-zero one both count as none.
  AddAdapter("tun0", "65534", "", true);
  AddAdapter("eth0", "1", "00:00:00:00:00:00", true);
  EXPECT_EQ(Mac(), "unknowuser00");
  EXPECT_EQ(MacAddressFromNetFolder("/nonexistent/net"), "unknowuser00");
}

TEST(MacAddressOfMachineTest, TwelveHexDigitsOrUnknown) {
  const std::string mac = GetMacAddress();
  EXPECT_TRUE(std::regex_match(mac, std::regex("[0-9a-f]{12}")) || mac == "unknowuser00") << mac;
}

TEST(UuidTest, DistinctWellFormed) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    const std::string uuid = GenerateUuid();
    EXPECT_TRUE(std::regex_match(uuid, std::regex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}")))
        << uuid;
    seen.insert(uuid);
  }
  EXPECT_EQ(seen.size(), 50u);
}

TEST(CurrentTimeTest, MillisecondsSinceEpoch) {
  // Reading the clock on both sides brackets the result without assuming how long the call takes.
  const uint64_t before = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
  const uint64_t now = GetCurrentTimeMs();
  const uint64_t after = static_cast<uint64_t>(QDateTime::currentMSecsSinceEpoch());
  EXPECT_LE(before, now);
  EXPECT_LE(now, after);
}

}  // namespace
