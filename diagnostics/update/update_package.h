#pragma once

#include <functional>
#include <string>

// The update archive from download to a started installer.
namespace update_package {

inline constexpr char16_t kInstallerNamePart[] = u"vexa-pc-tea-setup";

// Whether the file's SHA-256 equals the hex digest (either case); an empty
// digest never matches.
bool DigestMatches(const std::string& path, const std::string& expected_hex);

// Checks the archive against the digest, then unpacks it into folder and
// returns the installer's full path; empty when the download failed, the
// digest differs (nothing is unpacked), the archive is refused or holds no
// installer.
std::u16string PrepareInstaller(const std::string& archive_path, const std::string& folder,
                                const std::string& expected_hex);

// Starts the installer detached; false when it could not be started.
using Launcher = std::function<bool(const std::u16string& path)>;
bool LaunchDetached(const std::u16string& path);

}  // namespace update_package
