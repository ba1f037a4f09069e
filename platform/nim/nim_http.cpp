/*
 * A C-style interface that builds an HttpRequest behind an opaque handle and passes it to the one
 * shared HttpEngine. A create function allocates the request, the setters change it, and
 * nim_http_post_request gives it away, so each handle should be posted exactly once and not
 * touched afterwards. Unusable headers and file paths are not reported at the call; they mark the
 * request as refused, and the failure shows when it is posted.
 */
#include "platform/nim/nim_http.h"

#include <memory>

#include "platform/nim/http_engine.h"

namespace {

// The cast is unchecked: the handle must come from one of the create functions and must not have
// been posted yet.
HttpRequest* AsRequest(HttpRequestHandle handle) { return static_cast<HttpRequest*>(handle); }

bool HasControlCharacter(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    // Where char is signed, a UTF-8 byte such as 0xC3 would be -61 and pass for a control
    // character; as unsigned it is 195. Tab, 0x09, does count as one.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x20 || c == 0x7f) {
      return true;
    }
  }
  return false;
}

}  // namespace

void nim_http_init() { HttpEngine::Instance().Start(); }

void nim_http_uninit() { HttpEngine::Instance().Stop(); }

void nim_http_set_ca_file(const char* path) {
  HttpEngine::Instance().SetCaFile(path != nullptr ? path : "");
}

HttpRequestHandle nim_http_create_download_file_request(const char* url,
                                                        const char* download_file_path,
                                                        nim_http_request_completed_cb complete_cb,
                                                        const void* user_data) {
  auto* request = new HttpRequest();
  request->url = url != nullptr ? url : "";
  request->file_path = download_file_path != nullptr ? download_file_path : "";
  // The caller gets a usable handle even without a path, and learns of the failure through the
  // completion callback.
  request->refused = request->file_path.empty();
  request->completed_cb = complete_cb;
  request->user_data = user_data;
  return request;
}

HttpRequestHandle nim_http_create_request(const char* url, const char* post_body,
                                          size_t post_body_size,
                                          nim_http_request_response_cb response_cb,
                                          const void* user_data) {
  auto* request = new HttpRequest();
  request->url = url != nullptr ? url : "";
  if (post_body != nullptr) {
    // The length is given, so the body may contain zero bytes. A null body leaves it empty
    // whatever size says.
    request->body.assign(post_body, post_body_size);
  }
  request->response_cb = response_cb;
  request->user_data = user_data;
  return request;
}

void nim_http_add_request_header(HttpRequestHandle request_handle, const char* key,
                                 const char* value) {
  HttpRequest* request = AsRequest(request_handle);
  // The null tests come first because the later ones read through the pointers. An empty value is
  // accepted, an empty name is not. A line break in either would split the header in two.
  if (key == nullptr || value == nullptr || *key == '\0' || HasControlCharacter(key) ||
      HasControlCharacter(value)) {
    // Nothing in these functions clears the mark, so a good header added later does not rescue the
    // request.
    request->refused = true;
    return;
  }
  request->headers.emplace_back(key, value);
}

void nim_http_append_request_body_file(HttpRequestHandle request_handle, const char* file_path) {
  if (file_path == nullptr || *file_path == '\0') {
    AsRequest(request_handle)->refused = true;
    return;
  }
  AsRequest(request_handle)->AppendBodyFile(file_path);
}

void nim_http_append_request_body(HttpRequestHandle request_handle, const char* data, size_t size) {
  // Null data is simply ignored, whereas a null file path above refuses the request.
  if (data != nullptr) {
    AsRequest(request_handle)->AppendBody(data, size);
  }
}

void nim_http_set_request_progress_cb(HttpRequestHandle request_handle,
                                      nim_http_request_progress_cb progress_cb,
                                      const void* user_data) {
  // Progress has its own user data, separate from the pointer given at creation for the
  // completion.
  AsRequest(request_handle)->progress_cb = progress_cb;
  AsRequest(request_handle)->progress_user_data = user_data;
}

void nim_http_set_request_method_as_post(HttpRequestHandle request_handle) {
  AsRequest(request_handle)->post = true;
}

void nim_http_set_timeout(HttpRequestHandle request_handle, int timeout_ms) {
  // Negative values are stored as 0, so the engine does not meet a negative timeout.
  AsRequest(request_handle)->timeout_ms = timeout_ms > 0 ? timeout_ms : 0;
}

void nim_http_set_low_speed(HttpRequestHandle request_handle, int low_speed_limit,
                            int low_speed_time) {
  // The limit needs both numbers. 1000 bytes with 0 seconds is stored as 0 and 0, never as half a
  // pair.
  const bool limited = low_speed_limit > 0 && low_speed_time > 0;
  AsRequest(request_handle)->low_speed_limit = limited ? low_speed_limit : 0;
  AsRequest(request_handle)->low_speed_time = limited ? low_speed_time : 0;
}

void nim_http_set_download_limit(HttpRequestHandle request_handle, long long max_bytes) {
  AsRequest(request_handle)->max_file_bytes = max_bytes > 0 ? max_bytes : 0;
}

void nim_http_set_proxy(HttpRequestHandle request_handle, const char* proxy_url) {
  AsRequest(request_handle)->proxy = proxy_url != nullptr ? proxy_url : "";
}

int nim_http_post_request(HttpRequestHandle request_handle) {
  // The unique_ptr takes ownership before Post runs, so the handle is spent even when -1 comes
  // back; posting it again would use freed memory.
  return HttpEngine::Instance().Post(std::unique_ptr<HttpRequest>(AsRequest(request_handle)));
}
