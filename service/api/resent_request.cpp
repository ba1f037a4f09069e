/*
 * Sends a request and, as long as no reply could be parsed, repeats it from the API thread after
 * growing delays. Each resend's completion arms the next one, so at most one is pending per
 * request.
 */
#include "service/api/resent_request.h"

#include <cstdint>

#include "foundation/log_levels.h"
#include "foundation/log_line.h"
#include "foundation/task_post.h"
#include "service/api_result.h"

namespace {

// Microseconds: 5, 30 and 120 seconds, each counted from the previous failure. A request never
// answered is thus sent four times.
constexpr int64_t kResendDelaysUs[] = {5000000, 30000000, 120000000};
constexpr size_t kResends = sizeof(kResendDelaysUs) / sizeof(kResendDelaysUs[0]);

void Resend(const ApiRequest& request, size_t resend) {
  if (resend >= kResends) {
    LOG_LINE(LV_WAR, u"{0}: no answer, given up").AppendString(request.path);
    return;
  }
  PostDelayedTask(
      kThreadApi,
      [request, resend] {
        SendApiRequest(request, [request, resend](const ApiResult& result) {
          LOG_LINE(LV_INF, u"{0} sent again: code {1}")
              .AppendString(request.path)
              .AppendInt64(result.code);
          // Tests parsed, not success: a failure code from the service is an answer too and ends
          // the resending.
          if (!result.parsed) {
            Resend(request, resend + 1);
          }
        });
      },
      kResendDelaysUs[resend]);
}

}  // namespace

void SendApiRequestResentUntilAnswered(const ApiRequest& request,
                                       const ApiResultCallback& first_answer) {
  SendApiRequest(request, [request, first_answer](const ApiResult& result) {
    if (!result.parsed) {
      Resend(request, 0);
    }
    if (first_answer) {
      first_answer(result);
    }
  });
}
