/*
 * Asks the IM SDK for folders, a UUID and MD5 digests and hands them on as C++ strings. Texts the
 * SDK returns pass through TakeSdkText, which copies them before releasing the SDK's buffer. The
 * image and audio folders are the account's data folder with a fixed folder name behind it.
 */
#include "foundation/im_tools.h"

#include "foundation/constants.h"
#include "foundation/path_util.h"
#include "foundation/string_util.h"
#include "platform/nim/nim_tools.h"

namespace {

// Takes over a text the SDK returns and releases it.
std::string TakeSdkText(char* text) {
  // A std::string must not be built from a null pointer, so null becomes an empty text.
  std::string copy = text != nullptr ? text : "";
  nim_global_free_buf(text);
  return copy;
}

std::u16string UnderUserData(const std::string& account, const char16_t* folder) {
  const std::u16string base = GetUserDataPath(account);
  // An empty base stays empty: with the folder name added it would look like a usable path that
  // belongs to no account.
  return base.empty() ? base : base + folder;
}

}  // namespace

std::u16string GetUserDataPath(const std::string& account) {
  return UTF8ToUTF16(TakeSdkText(nim_tool_get_user_appdata_dir(account.c_str())));
}

std::u16string GetUserImagePath(const std::string& account) {
  return UnderUserData(account, kUserImageFolder);
}

std::u16string GetUserAudioPath(const std::string& account) {
  return UnderUserData(account, kUserAudioFolder);
}

std::u16string GetImUserAppDataDir(const std::string& account) { return GetUserDataPath(account); }

std::u16string GetImLocalAppDataDir() {
  return UTF8ToUTF16(TakeSdkText(nim_tool_get_local_appdata_dir()));
}

std::u16string GetImDefaultDataDir() { return GetImLocalAppDataDir() + u"Netease/NIM/"; }

std::u16string GetCurrentModuleDirectory() { return GetAppDirectory(); }

std::string GetImUuid() { return TakeSdkText(nim_tool_get_uuid()); }

std::string GetImMd5(const std::string& text) {
  return TakeSdkText(nim_tool_get_md5(text.c_str()));
}

void FreeImBuffer(void* buffer) { nim_global_free_buf(buffer); }
