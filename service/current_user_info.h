#pragma once

#include <mutex>
#include <string>

// The teacher who uses the program. Written at start-up and by the sign-in
// reply handlers on the UI-helper thread, read from any thread: every access goes
// through the one lock so a copy never overlaps an assignment.
class CurrentUserInfo {
public:
  static CurrentUserInfo& GetInstance();

  std::string GetUserId() const;
  std::u16string GetName() const;
  std::string GetPortraitUrl() const;
  std::u16string GetGradeName() const;
  std::string GetGender() const;
  bool GetIsCompleted() const;
  std::string GetUserType() const;

  void SetUserId(const std::string& value);
  void SetName(const std::u16string& value);
  void SetPortraitUrl(const std::string& value);
  void SetGradeName(const std::u16string& value);
  void SetGradeId(const std::string& value);
  void SetProvinceName(const std::u16string& value);
  void SetProvinceId(const std::string& value);
  void SetGender(const std::string& value);
  void SetIsCompleted(bool value);
  void SetUserType(const std::string& value);

private:
  CurrentUserInfo() = default;

  template <typename T>
  T Read(const T& field) const {
    std::lock_guard<std::mutex> hold(lock_);
    return field;
  }
  template <typename T>
  void Write(T& field, const T& value) {
    std::lock_guard<std::mutex> hold(lock_);
    field = value;
  }

  mutable std::mutex lock_;
  std::string user_id_;
  std::u16string name_;
  std::string portrait_url_;
  std::u16string grade_name_;
  std::string grade_id_;
  std::u16string province_name_;
  std::string province_id_;
  std::string gender_;
  bool is_completed_ = true;
  std::string user_type_;
};
