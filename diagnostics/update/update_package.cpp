/*
 * Takes a downloaded archive to a running installer: PrepareInstaller checks the digest and
 * unpacks, and LaunchDetached starts the result. Failures are logged and returned as an empty path
 * or false, without exceptions of their own.
 */
#include "diagnostics/update/update_package.h"

#include <QCryptographicHash>
#include <QFile>

#include "foundation/log_line.h"
#include "foundation/process_util.h"
#include "foundation/string_util.h"
#include "foundation/zip_archive.h"

namespace update_package {

bool DigestMatches(const std::string& path, const std::string& expected_hex) {
  if (expected_hex.empty()) {
    return false;
  }
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Reads the open file through to its end in pieces, so the archive need not fit in memory at
  // once.
  if (!hash.addData(&file)) {
    return false;
  }
  // toHex gives lower-case digits, so the expected digest is lowered before comparing.
  return hash.result().toHex() == QByteArray::fromStdString(expected_hex).toLower();
}

std::u16string PrepareInstaller(const std::string& archive_path, const std::string& folder,
                                const std::string& expected_hex) {
  if (archive_path.empty()) {
    LOG_LINE(LV_ERR, u"update download failed");
    return std::u16string();
  }
  // This must come before unpacking, so that nothing from a mismatched archive reaches the folder.
  if (!DigestMatches(archive_path, expected_hex)) {
    LOG_LINE(LV_ERR, u"update archive {0} does not match its digest").AppendString(archive_path);
    return std::u16string();
  }
  const std::u16string installer = UnzipToFolder(archive_path, folder, kInstallerNamePart);
  if (installer.empty()) {
    LOG_LINE(LV_ERR, u"update archive {0} holds no usable installer").AppendString(archive_path);
  }
  return installer;
}

bool LaunchDetached(const std::u16string& path) {
  const QString program = QString::fromStdU16String(path);
  // Adds the owner's execute right to those already set; Unix-like systems refuse to start a file
  // without it.
  QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
  if (!StartDetachedProcess(program, QStringList())) {
    LOG_LINE(LV_ERR, u"installer {0} could not be started").Append(path);
    return false;
  }
  return true;
}

}  // namespace update_package
