#pragma once

namespace hub {

// Where the ZEGO SDK finds the hub and the CA file that verifies it: its calls
// have no place for them, so the program sets these once at start-up.
constexpr char kZegoHubAddressVariable[] = "VEXA_ZEGO_HUB_ADDRESS";
constexpr char kZegoHubCaFileVariable[] = "VEXA_ZEGO_HUB_CA_FILE";
// The hub token of the signed-in user, which the hub asks of every login; the
// program sets it at each ZEGO log-in.
constexpr char kZegoHubTokenVariable[] = "VEXA_ZEGO_HUB_TOKEN";

}  // namespace hub
