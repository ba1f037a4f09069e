#pragma once

#include <cstddef>

// The IM SDK's HTTP tools: downloads to a file and plain requests, performed on
// the library's own thread; every callback runs there. A posted request calls its
// completion exactly once; progress is never reported after the completion.
// Only http and https URLs are fetched, over TLS 1.2 or newer; any other scheme
// fails. A reply kept in memory may hold 16 MiB, a downloaded file 4 GiB (after
// decompression); a longer body fails the request.
typedef void* HttpRequestHandle;

typedef void (*nim_http_request_completed_cb)(const void* user_data, bool result,
                                              int response_code);
typedef void (*nim_http_request_response_cb)(const void* user_data, bool result, int response_code,
                                             const char* content);
typedef void (*nim_http_request_progress_cb)(const void* user_data, double upload_size,
                                             double uploaded_size, double download_size,
                                             double downloaded_size);

void nim_http_init();
// Ends the library's thread; requests still in flight complete with failure.
void nim_http_uninit();

// Trusted authorities for https; empty: "all.pem" beside the program when present,
// else the system's. Peer and host name are always verified.
void nim_http_set_ca_file(const char* path);

// The body goes to a temporary hidden file in the path's folder and is renamed to the path
// only when the whole body arrived with a 2xx answer; on failure nothing stays.
HttpRequestHandle nim_http_create_download_file_request(const char* url,
                                                        const char* download_file_path,
                                                        nim_http_request_completed_cb complete_cb,
                                                        const void* user_data);
HttpRequestHandle nim_http_create_request(const char* url, const char* post_body,
                                          size_t post_body_size,
                                          nim_http_request_response_cb response_cb,
                                          const void* user_data);
// Adds the bytes of the file at file_path to the body, after what it holds so far.
// The file is read while the body is sent, never held whole; the body's length is
// fixed from the file's size when the transfer starts. The request fails when the
// file cannot be opened then, or yields fewer bytes (it shrank or went away).
void nim_http_append_request_body_file(HttpRequestHandle request_handle, const char* file_path);
// Adds size bytes of data to the body, after what it holds so far.
void nim_http_append_request_body(HttpRequestHandle request_handle, const char* data, size_t size);
// A name or value holding CR, LF or another control character makes the request
// fail when posted; nothing is sent.
void nim_http_add_request_header(HttpRequestHandle request_handle, const char* key,
                                 const char* value);
void nim_http_set_request_progress_cb(HttpRequestHandle request_handle,
                                      nim_http_request_progress_cb progress_cb,
                                      const void* user_data);
void nim_http_set_request_method_as_post(HttpRequestHandle request_handle);
void nim_http_set_timeout(HttpRequestHandle request_handle, int timeout_ms);
// The transfer fails when it moves fewer than low_speed_limit bytes per second for
// low_speed_time seconds (a stalled body); 0 for either: no such limit.
void nim_http_set_low_speed(HttpRequestHandle request_handle, int low_speed_limit,
                            int low_speed_time);
// A download to a file fails once its body passes max_bytes (counted after
// decompression, so a small compressed reply cannot fill the disk); nothing stays.
// 0 or less: the library's own bound.
void nim_http_set_download_limit(HttpRequestHandle request_handle, long long max_bytes);
void nim_http_set_proxy(HttpRequestHandle request_handle, const char* proxy_url);
// Hands the request to the library (which owns it from then on) and returns its
// id, or -1 when the library is not running (the completion then runs at once).
int nim_http_post_request(HttpRequestHandle request_handle);
