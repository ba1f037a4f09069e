#pragma once

#include <string>

// The diagnostics steps of start-up: the program log and the vendor logs in
// logDir, where logs are uploaded and reported, client log events, and then
// the log process, which is sent the same settings before it starts and reads
// its hosts from the program's configuration file.
void StartDiagnostics(const std::u16string& logDir, const std::u16string& configFile);
