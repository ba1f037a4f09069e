#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The cloud store's client: a client record, its reply buffers and the result of
// each call. Texts returned by a call stay valid until the next call on the same
// client or its clean-up.
typedef int64_t Qiniu_Int64;
typedef uint32_t Qiniu_Uint32;

struct Qiniu_Error {
  int code;
  const char* message;
};

struct Qiniu_Buffer {
  std::string text;
};

struct QiniuHandleRelease {
  void operator()(void* handle) const;
};

struct Qiniu_Client {
  Qiniu_Buffer b;
  Qiniu_Buffer respHeader;
  size_t bufSize = 0;
  std::string message;
  std::string hash;
  std::string key;
  // One transfer handle for all of the client's calls, so that the blocks and chunks
  // of an upload go over one kept-alive connection.
  std::unique_ptr<void, QiniuHandleRelease> handle;
};

// Where uploads go (block creation, form upload), and the authorities trusted for
// https ("" means "all.pem" beside the program when present, else the system's).
extern std::string QINIU_UP_HOST;
extern std::string QINIU_CA_FILE;

void Qiniu_Global_Init(long flags);
void Qiniu_Servend_Init(long flags);
void Qiniu_Servend_Cleanup();
void Qiniu_Rgn_Disable();
void Qiniu_Client_InitNoAuth(Qiniu_Client* self, size_t bufSize);
void Qiniu_Client_Cleanup(Qiniu_Client* self);
const char* Qiniu_Buffer_CStr(Qiniu_Buffer* self);

// Failures the library reports itself (the rest are the store's HTTP codes).
constexpr int kQiniuFileError = -1;
constexpr int kQiniuTransferError = -2;
constexpr int kQiniuChecksumError = -3;
constexpr int kQiniuStoppedByNotify = -4;
// The store's answer for a block context it no longer holds, or a wrong offset.
constexpr int kQiniuContextExpired = 701;
