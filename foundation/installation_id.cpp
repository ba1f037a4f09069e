/*
 * Returns the stored installation id, or makes, stores and returns a new one when the settings
 * hold none that is well formed.
 */
#include "foundation/installation_id.h"

#include <QRandomGenerator>

#include "foundation/global_setting.h"

namespace {

constexpr char kSettingKey[] = "installation_id";
constexpr size_t kDigits = 12;

}  // namespace

bool IsInstallationId(const std::string& text) {
  return text.size() == kDigits && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

std::string GetInstallationId() {
  GlobalSetting* settings = GlobalSetting::GetInstance();
  std::string id = settings->GetString(kSettingKey);
  if (IsInstallationId(id)) {
    return id;
  }
  const quint64 bits = QRandomGenerator::system()->generate64();
  // The mask keeps 48 bits, which is at most 12 hex digits. Small values are padded, so 0xabc
  // becomes "000000000abc" and passes IsInstallationId on the next call.
  id = QString::number(bits & 0xffffffffffffULL, 16)
           .rightJustified(kDigits, QLatin1Char('0'))
           .toStdString();
  settings->SetString(kSettingKey, id);
  return id;
}
