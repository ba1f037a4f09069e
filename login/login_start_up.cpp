/*
 * Builds the three vendor clients, each over its own port adapter, and installs their addresses
 * under the types the sign-in uses.
 */
#include "login/login_start_up.h"

#include <memory>

#include "login/agora_login.h"
#include "login/agora_login_port_adapter.h"
#include "login/netease_login.h"
#include "login/nim_login_port_adapter.h"
#include "login/third_party_logins.h"
#include "login/zego_login.h"
#include "login/zego_login_port_adapter.h"

void InstallVendorLoginClients() {
  // Static, because only addresses are installed and the clients must outlive this call.
  static AgoraLogin agora(std::make_shared<AgoraLoginPortAdapter>());
  static NeteaseLogin netease(std::make_shared<NimLoginPortAdapter>());
  static ZegoLogin zego(std::make_shared<ZegoLoginPortAdapter>());
  InstallThirdPartyLogin(kLoginAgora, &agora);
  InstallThirdPartyLogin(kLoginNetease, &netease);
  InstallThirdPartyLogin(kLoginZego, &zego);
}
