/*
 * Holds the user's details in one process-wide object, built on the first GetInstance call. The
 * getters and setters go through the Read and Write templates, which take the lock for a single
 * field, so several fields set in a row can be seen half updated by a reader.
 */
#include "service/current_user_info.h"

CurrentUserInfo& CurrentUserInfo::GetInstance() {
  static CurrentUserInfo instance;
  return instance;
}

// Read copies the field into the return value before its lock guard ends, so the caller's copy
// needs no lock.
std::string CurrentUserInfo::GetUserId() const { return Read(user_id_); }
std::u16string CurrentUserInfo::GetName() const { return Read(name_); }
std::string CurrentUserInfo::GetPortraitUrl() const { return Read(portrait_url_); }
std::u16string CurrentUserInfo::GetGradeName() const { return Read(grade_name_); }
std::string CurrentUserInfo::GetGender() const { return Read(gender_); }
bool CurrentUserInfo::GetIsCompleted() const { return Read(is_completed_); }
std::string CurrentUserInfo::GetUserType() const { return Read(user_type_); }

void CurrentUserInfo::SetUserId(const std::string& value) { Write(user_id_, value); }
void CurrentUserInfo::SetName(const std::u16string& value) { Write(name_, value); }
void CurrentUserInfo::SetPortraitUrl(const std::string& value) { Write(portrait_url_, value); }
void CurrentUserInfo::SetGradeName(const std::u16string& value) { Write(grade_name_, value); }
void CurrentUserInfo::SetGradeId(const std::string& value) { Write(grade_id_, value); }
void CurrentUserInfo::SetProvinceName(const std::u16string& value) { Write(province_name_, value); }
void CurrentUserInfo::SetProvinceId(const std::string& value) { Write(province_id_, value); }
void CurrentUserInfo::SetGender(const std::string& value) { Write(gender_, value); }
// Until the first call here, GetIsCompleted answers true.
void CurrentUserInfo::SetIsCompleted(bool value) { Write(is_completed_, value); }
void CurrentUserInfo::SetUserType(const std::string& value) { Write(user_type_, value); }
