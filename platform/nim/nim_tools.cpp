/*
 * Provides the SDK's C-style helpers for MD5 sums, UUIDs and data folders. Internal functions work
 * with std::string, and each exported text function passes its result through CopyText, which
 * hands the caller a heap copy to be released with nim_global_free_buf. The only shared state is
 * the configured data folder, kept under a mutex. That folder must be set before paths are asked
 * for, since paths already returned do not follow a later change.
 */
#include "platform/nim/nim_tools.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace {

// The extra byte carries the terminating zero. The copy comes from malloc because
// nim_global_free_buf releases it with free.
char* CopyText(const std::string& text) {
  char* copy = static_cast<char*>(std::malloc(text.size() + 1));
  std::memcpy(copy, text.c_str(), text.size() + 1);
  return copy;
}

std::string Hex(const unsigned char* bytes, size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (size_t i = 0; i < count; ++i) {
    // The high half goes first, so 0xAF becomes "af".
    text.push_back(kDigits[bytes[i] >> 4]);
    text.push_back(kDigits[bytes[i] & 0x0f]);
  }
  return text;
}

std::string FileMd5(const char* file_path) {
  FILE* file = file_path != nullptr ? std::fopen(file_path, "rb") : nullptr;
  if (file == nullptr) {
    return std::string();
  }
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  EVP_DigestInit_ex(context, EVP_md5(), nullptr);
  unsigned char buffer[65536];
  size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
    EVP_DigestUpdate(context, buffer, count);
  }
  // fread returns 0 both at the end and on an error, so the error flag decides whether the digest
  // counts. It has to be read before fclose ends the stream.
  const bool read_fully = std::ferror(file) == 0;
  std::fclose(file);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context, digest, &length);
  EVP_MD_CTX_free(context);
  return read_fully ? Hex(digest, length) : std::string();
}

std::string TextMd5(const char* text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  // A null text gets the same digest as an empty one.
  const size_t size = text != nullptr ? std::strlen(text) : 0;
  EVP_Digest(text != nullptr ? text : "", size, digest, &length, EVP_md5(), nullptr);
  return Hex(digest, length);
}

std::mutex g_app_data_lock;
std::string g_app_data_dir;

std::string DefaultAppDataDir() {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is ignored, as the XDG rules ask; "/data" gives "/data/nim/".
  if (data_home != nullptr && data_home[0] == '/') {
    return std::string(data_home) + "/nim/";
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr ? home : "") + "/.local/share/nim/";
}

std::string AppDataDir() {
  std::lock_guard<std::mutex> hold(g_app_data_lock);
  // An empty setting means the default, which is worked out from the environment on each call.
  return g_app_data_dir.empty() ? DefaultAppDataDir() : g_app_data_dir;
}

// Account names come from the service: they name one folder and nothing more.
bool IsPlainFolderName(const char* name) {
  if (name == nullptr || name[0] == '\0' || std::strcmp(name, ".") == 0 ||
      std::strcmp(name, "..") == 0) {
    return false;
  }
  for (const char* c = name; *c != '\0'; ++c) {
    // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and names
    // with such letters would be refused as control characters.
    if (*c == '/' || *c == '\\' || static_cast<unsigned char>(*c) < 0x20) {
      return false;
    }
  }
  return true;
}

}  // namespace

char* nim_tool_get_md5(const char* text) { return CopyText(TextMd5(text)); }

char* nim_tool_get_local_appdata_dir() { return CopyText(AppDataDir()); }

char* nim_tool_get_user_appdata_dir(const char* account) {
  return CopyText(IsPlainFolderName(account) ? AppDataDir() + account + "/" : std::string());
}

void nim_global_set_app_data_dir(const char* path) {
  std::string dir = path != nullptr ? path : "";
  // Callers append the account name directly, so "/data/im" is stored as "/data/im/". A null or
  // empty path stays empty and brings back the default.
  if (!dir.empty() && dir.back() != '/') {
    dir.push_back('/');
  }
  std::lock_guard<std::mutex> hold(g_app_data_lock);
  g_app_data_dir = dir;
}

char* nim_tool_get_file_md5(const char* file_path) { return CopyText(FileMd5(file_path)); }

char* nim_tool_get_uuid() {
  unsigned char bytes[16];
  RAND_bytes(bytes, sizeof(bytes));
  // These two lines set the version 4 and variant bits of a random UUID: 0xFF becomes 0x4F in byte
  // 6 and 0xBF in byte 8.
  bytes[6] = (bytes[6] & 0x0f) | 0x40;
  bytes[8] = (bytes[8] & 0x3f) | 0x80;
  const std::string hex = Hex(bytes, sizeof(bytes));
  // The 32 digits are split 8-4-4-4-12, which with four hyphens makes 36 characters.
  return CopyText(hex.substr(0, 8) + "-" + hex.substr(8, 4) + "-" + hex.substr(12, 4) + "-" +
                  hex.substr(16, 4) + "-" + hex.substr(20));
}

void nim_global_free_buf(void* data) { std::free(data); }
