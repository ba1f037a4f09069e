#pragma once

#include <string>

#include "service/api_caller.h"

// Signed usage-event reports; fire and forget, the outcome is only logged.
class ApiBuryPoint {
public:
  // Completes the event the caller named ("event_name", "event_properties")
  // and sends it.
  static void ApiLoginBuryPoint(ApiParams params);
};

// Reports an event whose properties are {"<name>":""}.
void ReportBuryPointEvent(std::string name);
