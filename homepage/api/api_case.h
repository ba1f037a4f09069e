#pragma once

#include <functional>
#include <string>

#include "foundation/records/student_case_info.h"
#include "service/api_result.h"

using DemandListCallback =
    std::function<void(int code, std::u16string message, StudentCaseInfoMap demands)>;
using PickupDemandCallback = std::function<void(int code, std::u16string message)>;

// At most this many demands are taken from one reply.
constexpr size_t kMaxDemandsPerReply = 200;

// One page of open demands; the callback runs later on the UI-helper thread.
void ApiGetDemandList(int page, int pageSize, DemandListCallback callback);
// Picks one demand up; the callback runs later on the UI-helper thread, so the
// caller never waits for the service.
void ApiPickupDemand(int demandId, PickupDemandCallback callback);

// The demands of a list reply by id; the first of two with one id stays.
StudentCaseInfoMap ReadDemandList(const ApiResult& result);
