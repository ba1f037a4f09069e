#pragma once

#include <json/value.h>

#include <cstdint>
#include <initializer_list>

#include "service/api_result.h"

// One demand row of a list reply.
Json::Value DemandRow(int id, const char* name = "小明");
// A successful list reply holding these demand ids in order.
ApiResult DemandReply(std::initializer_list<int> ids);
// Runs the task threads the home page posts to, then the GUI thread's queue.
void PumpHomepage();
// Moves the task threads' test clock on in steps, pumping after each.
void AdvanceHomepageClock(int64_t microseconds, int64_t step = 1000000);
