#pragma once

#include "call/call_hooks.h"
#include "im/service/ring/ring.h"

// Plays the call's ring sounds on the ring, which must outlive the hooks' use.
void ConnectRingHooks(nim_comp::Ring* ring, CallHooks* hooks);
