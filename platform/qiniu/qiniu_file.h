/*
 * Declares a file handle to open, measure and close; its layout is known only to the
 * implementation.
 */
#pragma once

#include "platform/qiniu/qiniu_http.h"

struct Qiniu_File;

struct Qiniu_FileInfo {
  Qiniu_Int64 size = 0;
};

// Code 200 on success.
Qiniu_Error Qiniu_File_Open(Qiniu_File** file, const char* path);
Qiniu_Error Qiniu_File_Stat(Qiniu_File* file, Qiniu_FileInfo* info);
void Qiniu_File_Close(Qiniu_File* file);
Qiniu_Int64 Qiniu_FileInfo_Fsize(const Qiniu_FileInfo& info);
