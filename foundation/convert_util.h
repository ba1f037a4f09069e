#pragma once

#include <string>
#include <vector>

// School stage of a grade name: "初中", "高中", "小学", "大学" or empty.
std::u16string GradeToSchoolStage(const std::u16string& grade);

// The number in Chinese numerals (零 for 0, empty for a negative number).
void NumberToChinese(int number, std::u16string& out);

// "v1&key=v2&key=v3": stored as the value of the parameter named key, the
// query then repeats the key for every value.
std::string JoinRepeatedParam(const std::string& key, const std::vector<std::string>& values);

// A cheap check that the text starts with a balanced {...}; quotes are not
// considered.
bool IsJsonObjectText(const std::string& text);

// "#RRGGBB" or "RRGGBB" as 0xRRGGBB; a group that does not parse counts as 0.
int ParseHexColor(const std::string& color);

// The pieces between occurrences of separator, empty pieces dropped.
void SplitNonEmpty(const std::string& text, const std::string& separator,
                   std::vector<std::string>& pieces);

// Appends the first three characters of code as decimal digits.
void ParseThreeDigitCode(std::vector<int>& digits, const std::string& code);

// The lowest byte_count bytes of value, least significant first.
bool IntToBytes(int value, unsigned char* buffer, int byte_count);

// "%.1f", with a point whatever the locale.
std::string FormatOneDecimal(double value);

// Windows code page numbers that callers pass.
constexpr unsigned kCodePageAnsi = 0;
constexpr unsigned kCodePageGbk = 936;
constexpr unsigned kCodePageUtf8 = 65001;

// Converts text into the code page; the ANSI and OEM pages are the system's
// encoding (UTF-8). Characters the page lacks become its default character.
bool WideToMultiByte(const std::u16string& text, std::string& out, unsigned code_page);
