#pragma once

#include "login/base_third_party_login.h"

// The process-wide vendor login clients by type. Start-up installs one client per
// vendor whose adapter the program has; the rest stay null, and the sign-in skips
// a vendor without a client. The caller keeps an installed client alive until it
// is replaced or removed (installing null removes it).
BaseThirdPartyLogin* GetThirdPartyLogin(int type);
void InstallThirdPartyLogin(ThirdPartyLoginType type, BaseThirdPartyLogin* client);
