#pragma once

// Registers the data records, their reference names and their list names, so
// that queued signals can carry them between threads. Part of RegisterMetaTypes.
void RegisterRecordMetaTypes();
