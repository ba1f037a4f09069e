#pragma once

#include "foundation/task_thread_ids.h"

// What the API road's callers and results share about the answers they hand on.
namespace api_road {

// The thread that every answer of the road is handed on.
inline constexpr TaskThreadId kResultThread = kThreadUiHelper;
inline constexpr char kNoAnswerMsg[] = "服务器未响应";

}  // namespace api_road
