/*
 * Wraps a C stream in an opaque handle: opening allocates it, the size comes from the stream's
 * descriptor, and closing frees both.
 */
#include "platform/qiniu/qiniu_file.h"

#include <sys/stat.h>

#include <cstdio>

struct Qiniu_File {
  FILE* stream = nullptr;
};

Qiniu_Error Qiniu_File_Open(Qiniu_File** file, const char* path) {
  FILE* stream = path != nullptr ? std::fopen(path, "rb") : nullptr;
  if (stream == nullptr) {
    *file = nullptr;
    return Qiniu_Error{kQiniuFileError, "cannot open file"};
  }
  *file = new Qiniu_File{stream};
  return Qiniu_Error{200, "OK"};
}

Qiniu_Error Qiniu_File_Stat(Qiniu_File* file, Qiniu_FileInfo* info) {
  struct stat status;
  // A null file is caught before its stream is touched; on failure info stays unwritten.
  if (file == nullptr || fstat(fileno(file->stream), &status) != 0) {
    return Qiniu_Error{kQiniuFileError, "cannot stat file"};
  }
  info->size = status.st_size;
  return Qiniu_Error{200, "OK"};
}

void Qiniu_File_Close(Qiniu_File* file) {
  // Null is accepted, so the result of a failed open can be passed here too.
  if (file != nullptr) {
    std::fclose(file->stream);
    delete file;
  }
}

Qiniu_Int64 Qiniu_FileInfo_Fsize(const Qiniu_FileInfo& info) { return info.size; }
