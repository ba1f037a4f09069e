#pragma once

#include "service/api_request.h"

// Sends a request whose loss would leave something open at the service (a lesson's, a
// call's or a class room's end): the callback has the first answer, and while no answer
// came the request is sent again in the background a few times, minutes apart at the most.
// Nobody waits for the resends.
void SendApiRequestResentUntilAnswered(const ApiRequest& request,
                                       const ApiResultCallback& first_answer);
