#pragma once

#include <cstdint>

// The kind of an IM session: for P2P the session id is the peer's IM account id,
// for a team the team id.
enum SessionType : int32_t {
  kSessionTypeP2P = 0,
  kSessionTypeTeam = 1,
};
