#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>

// One IM user as the views show it, a peer or a team member: the remark name, when
// set, in place of the name.
struct MemberInfo {
  std::string GetAccid() const { return accid; }
  int64_t GetUserId() const { return user_id; }
  std::u16string GetName() const { return name; }
  std::u16string GetRemarkName() const { return remark_name; }
  std::string GetPortraitUrl() const { return portrait_url; }
  void SetAccid(const std::string& value) { accid = value; }
  void SetUserId(int64_t value) { user_id = value; }
  void SetName(const std::u16string& value) { name = value; }
  void SetPortraitUrl(const std::string& value) { portrait_url = value; }
  // The remark name when the teacher gave one, else the name.
  std::u16string GetShownName() const { return remark_name.empty() ? name : remark_name; }

  std::string accid;
  int64_t user_id = 0;
  std::u16string name;
  std::u16string remark_name;
  std::string portrait_url;
  int status = 0;
};

Q_DECLARE_METATYPE(MemberInfo)
