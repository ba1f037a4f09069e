#pragma once

namespace hub {

// Where the ZEGO SDK finds the hub and the CA file that verifies it: its calls
// have no place for them, so the program sets these once at start-up.
constexpr char kZegoHubAddressVariable[] = "VEXA_ZEGO_HUB_ADDRESS";
constexpr char kZegoHubCaFileVariable[] = "VEXA_ZEGO_HUB_CA_FILE";
// The hub token of the signed-in user, which the hub asks of every login; the
// program sets it at each ZEGO log-in. A secret: it is a property of the
// application object, which loaded libraries share, never a variable of the
// environment that every program started from here would inherit.
constexpr char kZegoHubTokenProperty[] = "vexa_zego_hub_token";

}  // namespace hub
