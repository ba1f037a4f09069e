#pragma once

#include "platform/qiniu/qiniu_http.h"

constexpr Qiniu_Int64 kQiniuRioBlockSize = 4 * 1024 * 1024;
constexpr int kQiniuRioDefaultChunkSize = 256 * 1024;
constexpr int kQiniuRioDefaultTryTimes = 3;

// The state of one block: the context of its last chunk, where it lives and how
// much of it the store holds.
struct Qiniu_Rio_BlkputRet {
  const char* ctx = nullptr;
  const char* checksum = nullptr;
  Qiniu_Uint32 crc32 = 0;
  Qiniu_Uint32 offset = 0;
  const char* host = nullptr;
  Qiniu_Int64 expired_at = 0;
};

// Called after each chunk the store accepted, and with no context and offset 0 when
// a block starts again because the store no longer holds its context (701); a
// non-zero answer stops the upload.
typedef int (*Qiniu_Rio_Notify)(void* recvr, int blkIdx, int blkSize, Qiniu_Rio_BlkputRet* ret);

struct Qiniu_Rio_PutExtra {
  const char* mimeType = nullptr;
  int chunkSize = 0;
  int tryTimes = 0;
  void* notifyRecvr = nullptr;
  Qiniu_Rio_Notify notify = nullptr;
  // Blocks already (partly) in the store, from an earlier attempt.
  Qiniu_Rio_BlkputRet* progresses = nullptr;
  size_t blockCnt = 0;
};

struct Qiniu_Rio_PutRet {
  const char* hash = nullptr;
  const char* key = nullptr;
};

int Qiniu_Rio_BlockCount(Qiniu_Int64 fsize);

// Block upload: block creation ("mkblk"), chunk upload ("bput") and file assembly
// ("mkfile"); each chunk's crc32 is checked against the store's. A block whose
// context the store refuses starts again with a new block; when the assembly is
// refused so, the blocks taken from earlier progress go again, once.
Qiniu_Error Qiniu_Rio_PutFile(Qiniu_Client* self, Qiniu_Rio_PutRet* ret, const char* uptoken,
                              const char* key, const char* localFile, Qiniu_Rio_PutExtra* extra);
