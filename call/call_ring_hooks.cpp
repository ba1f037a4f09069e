/*
 * Plays and stops through a plain pointer, since the hooks own no ring.
 */
#include "call/call_ring_hooks.h"

void ConnectRingHooks(nim_comp::Ring* ring, CallHooks* hooks) {
  hooks->playRing = [ring](int type, bool loop) {
    ring->Play(static_cast<unsigned int>(type), loop);
  };
  hooks->stopRing = [ring] { ring->Stop(); };
}
