#pragma once

#include <functional>
#include <string>

#include "service/api_caller.h"

// Signed usage-event reports; fire and forget, the outcome is only logged.
class ApiBuryPoint {
public:
    // Completes the event the caller named ("event_name", "event_properties")
    // and sends it.
    static void ApiLoginBuryPoint(ApiParams params);

    // Where the install source ("source") is read from, afresh for every event;
    // the empty text until start-up names the reader.
    static void SetInstallSourceReader(std::function<std::string()> reader);
};

// Reports an event whose properties are {"<name>":""}.
void ReportBuryPointEvent(std::string name);
