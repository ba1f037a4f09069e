/*
 * Converts a device id to UTF-8 and refuses one too long for the engine's buffer.
 */
#include "rtc/agora/ag_device_id.h"

#include "foundation/log_line.h"
#include "foundation/string_util.h"

namespace {

constexpr size_t kIdBufferBytes = 128;

}  // namespace

std::optional<std::string> DeviceIdForEngine(const std::u16string& id) {
  std::string text = UTF16ToUTF8(id);
  // The terminating zero needs a byte: 127 bytes pass, 128 do not.
  if (text.size() >= kIdBufferBytes) {
    LOG_LINE(LV_ERR, u"device id over {0} bytes refused")
        .AppendInt64(static_cast<int64_t>(kIdBufferBytes - 1));
    return std::nullopt;
  }
  return text;
}
