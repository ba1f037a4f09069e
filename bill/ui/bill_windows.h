#pragma once

#include <cstdint>
#include <string>

class ClassCourseBillFormEx;
class One2OneBillFormEx;

// One window per bill: an open one comes to the front and is not asked again;
// a new one asks the bill service for its bill.
void ShowOne2OneBillForm(int64_t record_id, const std::u16string& title,
                         const std::u16string& sub_title);
void ShowClassCourseBillForm(int64_t record_id);
One2OneBillFormEx* GetOne2OneBillForm(int64_t record_id);
ClassCourseBillFormEx* GetClassCourseBillForm(int64_t record_id);
