#pragma once

#include <string>

// Has the player's HTTPS sources trust the CAs of the file and no others, as the
// program's other clients do with the configured CA file. The media stack takes no
// CA file of its own, so this sets the process's default for its TLS connections.
// Reads the file: call it off the GUI thread. False when the file holds no usable CA
// or the process has no TLS support, leaving the trust as it was.
bool TrustPlayerCaFile(const std::string& path);
