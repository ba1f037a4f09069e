/*
 * Registers type names with Qt so that queued signals can carry these types.
 */
#include "foundation/meta_types.h"

#include <cstdint>
#include <ctime>
#include <vector>

#include "foundation/client_log_event.h"
#include "foundation/records/record_meta_types.h"

Q_DECLARE_METATYPE(ClientLogEvent)

void RegisterMetaTypes() {
  qRegisterMetaType<uint64_t>("uint64_t");
  qRegisterMetaType<uint32_t>("uint32_t");
  qRegisterMetaType<time_t>("time_t");
  qRegisterMetaType<int64_t>("int64_t");
  // Qt looks an argument up by its spelling, so this alias needs its own entry.
  qRegisterMetaType<int64_t>("__int64");
  RegisterRecordMetaType<ClientLogEvent>("ClientLogEvent");
  RegisterRecordMetaTypes();
}
