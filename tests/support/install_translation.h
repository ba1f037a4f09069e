#pragma once

// Installs the program's Chinese catalogue from the test program's folder (the
// build's bin folder), so that widgets under test show the texts the teacher
// sees. Call once after the application object exists; false when it did not
// load (a line on stderr says so).
bool InstallTestTranslation();
