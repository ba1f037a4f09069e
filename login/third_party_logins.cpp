/*
 * Keeps one atomic pointer per vendor type, so a client can be installed on one thread and looked
 * up on another.
 */
#include "login/third_party_logins.h"

#include <array>
#include <atomic>

namespace {

std::array<std::atomic<BaseThirdPartyLogin*>, kThirdPartyLoginTypeCount>& Clients() {
  static std::array<std::atomic<BaseThirdPartyLogin*>, kThirdPartyLoginTypeCount> clients{};
  return clients;
}

}  // namespace

BaseThirdPartyLogin* GetThirdPartyLogin(int type) {
  // Plain integers are accepted: -1 or 3 gives null, just like a vendor without a client.
  if (type < 0 || type >= kThirdPartyLoginTypeCount) {
    return nullptr;
  }
  return Clients()[type].load();
}

void InstallThirdPartyLogin(ThirdPartyLoginType type, BaseThirdPartyLogin* client) {
  Clients()[type].store(client);
}
