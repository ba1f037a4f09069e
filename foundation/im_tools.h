#pragma once

#include <string>

// The IM layer's per-account folders and thin wrappers of the IM SDK's tool
// functions. Folders end with "/".

// The account's IM data folder; empty for an account that cannot name a folder.
std::u16string GetUserDataPath(const std::string& account);
std::u16string GetUserImagePath(const std::string& account);
std::u16string GetUserAudioPath(const std::string& account);
std::u16string GetImUserAppDataDir(const std::string& account);
std::u16string GetImLocalAppDataDir();
// The SDK's default data folder below it: "Netease/NIM/".
std::u16string GetImDefaultDataDir();
// The folder of the program's executable.
std::u16string GetCurrentModuleDirectory();
std::string GetImUuid();
std::string GetImMd5(const std::string& text);
void FreeImBuffer(void* buffer);
