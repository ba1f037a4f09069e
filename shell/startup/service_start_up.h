#pragma once

#include <string>

#include "foundation/app_config_file.h"

// The service-side steps of start-up and shut-down, in the order the program
// relies on: settings before the first request, threads before detection.

// API settings, hosts and keys from the configuration file, and the CA file
// that verifies the service.
void ApplyServiceSettings(const AppConfigFile::Values& values);

// A provisional user id until sign-in gives the real one.
void InitCurrentUserId();

// Measures the API host and its CDN alternate on the API-ping thread and reports
// what it decides as a usage event.
void StartEndpointDetection(const std::string& cdn_host);

// Hands an endpoint report to the usage-event service, time-stamped by the server clock.
void ReportEndpointCheck(const std::string& report);

// The server clock's path; the first request for server time fetches it.
void StartServerTime();

// Stops detection and the HTTP worker; the task threads stop in between.
void StopEndpointDetection();
void StopHttpClient();
