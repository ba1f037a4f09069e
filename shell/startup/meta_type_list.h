#pragma once

#include <vector>

// The one list of types that signals carry across threads, each under the
// name the signals write (a queued signal whose argument type name is not
// registered is dropped). Registered once at start-up before any thread or
// window exists.
void RegisterMetaTypes();

// The names of the list, in registration order.
std::vector<const char*> MetaTypeNames();
