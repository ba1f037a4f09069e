#pragma once

// Makes the three vendor login clients over the program's vendor managers and
// installs them for the sign-in; called once at start-up, before the login window.
void InstallVendorLoginClients();
