#pragma once

namespace hub {

// Where the ZEGO SDK finds the hub and the CA file that verifies it: its calls
// have no place for them, so the program sets these once at start-up.
constexpr char kZegoHubAddressVariable[] = "VEXA_ZEGO_HUB_ADDRESS";
constexpr char kZegoHubCaFileVariable[] = "VEXA_ZEGO_HUB_CA_FILE";

}  // namespace hub
