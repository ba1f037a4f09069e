#pragma once

#include "platform/qiniu/qiniu_http.h"

struct Qiniu_Io_PutExtra {
  const char* mimeType = nullptr;
};

struct Qiniu_Io_PutRet {
  const char* hash = nullptr;
  const char* key = nullptr;
};

// One form request carrying the whole file to QINIU_UP_HOST.
Qiniu_Error Qiniu_Io_PutFile(Qiniu_Client* self, Qiniu_Io_PutRet* ret, const char* uptoken,
                             const char* key, const char* localFile, Qiniu_Io_PutExtra* extra);
