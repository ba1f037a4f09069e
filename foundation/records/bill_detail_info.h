#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>
#include <vector>

// One row of the bill list; recordId -1 until the service names the trade.
struct BillDetailInfo {
  int64_t recordId = -1;
  int64_t execTime = 0;
  double amount = 0.0;
  std::u16string title;
  std::u16string subTitle;
  std::u16string statusDesc;
  int statusCode = 0;
  std::string courseType;
};

using BillDetailInfoVec = std::vector<BillDetailInfo>;

Q_DECLARE_METATYPE(BillDetailInfo)
Q_DECLARE_METATYPE(BillDetailInfoVec)
