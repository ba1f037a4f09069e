#pragma once

#include <string>

#include "service/api_request.h"

class ApiResult;

// The students' requests share one way to describe a request and to read
// a reply's message.
ApiRequest MakeStudentRequest(ApiRequest::Method method, const std::string& path,
                              ApiParams params = {});
std::u16string StudentReplyMsg(const ApiResult& result);
