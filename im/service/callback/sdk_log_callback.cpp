/*
 * Builds one log line from a pattern and its values, appending the values in order because the
 * placeholders are numbered by position.
 */
#include "im/service/callback/sdk_log_callback.h"

#include "foundation/log_line.h"
#include "foundation/secret_mask.h"
#include "foundation/string_util.h"

namespace nim_comp {

void OnSdkLog(int level, const std::string& pattern, const std::vector<std::string>& values) {
  LogLine line(__FILE__, __LINE__);
  line.SetLevel(level).Pattern(UTF8ToUTF16(pattern));
  for (const std::string& value : values) {
    line.AppendString(MaskSecrets(value));
  }
}

}  // namespace nim_comp
