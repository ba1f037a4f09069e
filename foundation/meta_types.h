#pragma once

#include <QMetaType>

// Registers a record for queued signals under its own name and, where given,
// under a second (reference or list) name.
template <typename T>
void RegisterRecordMetaType(const char* name, const char* second_name = nullptr) {
  qRegisterMetaType<T>(name);
  if (second_name != nullptr) {
    qRegisterMetaType<T>(second_name);
  }
}

// Called once at start-up before any window exists: the integer aliases that
// signals use and the records declared in this library.
void RegisterMetaTypes();
