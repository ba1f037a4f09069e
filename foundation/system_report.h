#pragma once

#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>

// Sends one "pc_resolution" client log event describing this computer.
// Runs on a task thread; the screen size comes from the reader.
void ReportSystemInfo();

// Screens belong to the GUI side, which start-up lets read the primary
// screen's size; without a reader the report says 0x0.
void SetScreenSizeReader(std::function<QSize()> reader);

// "resolution: %dx%d, OS: %s, systemBit: %dBit, memory: %.0lfGB"
std::string FormatSystemReport(int width, int height, const std::string& os, int bits,
                               uint64_t memory_kb);

// The OS text of the report: the system's name and its major.minor version
// number (major x 100 + minor), e.g. "Linux6.1" as "Windows8.1"; the name
// alone when the number is unknown (0).
std::string FormatOsText(const std::string& name, int version_number);

// 64 or 32, by the machine's processor architecture.
int GetSystemBits();
uint64_t GetTotalPhysicalMemoryKB();

// Machine-wide values the installer leaves behind (the install source among
// them), kept in an INI file in place of the Windows registry: the sub-key
// "SOFTWARE\VexaLore" and value "app_source_tea" are the INI key
// SOFTWARE/VexaLore/app_source_tea. Empty when the file, the key or a text
// value is missing; a text with commas is read whole, quoted or not.
std::u16string ReadRegistryString(const std::u16string& sub_key, const std::u16string& value_name);
// The INI file; "registry.ini" beside the program until set.
void SetRegistryFilePath(const QString& path);
QString GetRegistryFilePath();
