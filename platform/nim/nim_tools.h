#pragma once

// The IM SDK's tool functions. Texts they return are released with
// nim_global_free_buf.

// Lower-case hexadecimal MD5 of the file's bytes; "" when it cannot be read.
char* nim_tool_get_file_md5(const char* file_path);
// A new random UUID, 36 lower-case characters with hyphens.
char* nim_tool_get_uuid();
void nim_global_free_buf(void* data);
