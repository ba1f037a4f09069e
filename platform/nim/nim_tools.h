#pragma once

// The IM SDK's tool functions. Texts they return are released with
// nim_global_free_buf.

// Lower-case hexadecimal MD5 of the file's bytes; "" when it cannot be read.
char* nim_tool_get_file_md5(const char* file_path);
// A new random UUID, 36 lower-case characters with hyphens.
char* nim_tool_get_uuid();
// Lower-case hexadecimal MD5 of a text.
char* nim_tool_get_md5(const char* text);
// The SDK's local application-data folder, ending with "/": the folder given to
// nim_global_set_app_data_dir, else "nim/" under the user's XDG data folder.
char* nim_tool_get_local_appdata_dir();
// The data folder of one account, ending with "/"; "" for an account that is not a
// plain folder name (empty, ".", "..", or holding a separator or control character).
char* nim_tool_get_user_appdata_dir(const char* account);
// Set by the IM start-up before any account folder is asked for.
void nim_global_set_app_data_dir(const char* path);
void nim_global_free_buf(void* data);
