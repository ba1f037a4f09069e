#include "platform/nim/http_request.h"

void HttpRequest::Complete(bool ok, int response_code) {
  if (completed_cb != nullptr) {
    completed_cb(user_data, ok, response_code);
  } else if (response_cb != nullptr) {
    response_cb(user_data, ok, response_code, reply.c_str());
  }
}
