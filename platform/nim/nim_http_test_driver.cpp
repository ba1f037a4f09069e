/*
 * Passes a test's caps on low-speed windows and timeouts to the shared HttpEngine.
 */
#include "platform/nim/nim_http_test_driver.h"

#include "platform/nim/http_engine.h"

void NimHttpTestDriver::SetLowSpeedTimeCap(int seconds) {
  HttpEngine::Instance().SetLowSpeedTimeCap(seconds);
}

void NimHttpTestDriver::SetTimeoutCap(int milliseconds) {
  HttpEngine::Instance().SetTimeoutCap(milliseconds);
}
