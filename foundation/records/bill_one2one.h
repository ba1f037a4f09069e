#pragma once

#include <QMetaType>
#include <cstdint>
#include <string>

// One one-to-one lesson bill; add_teach_time keeps the service's own name.
struct BillOne2One {
  int64_t tradeNo = 0;
  double totalFee = 0.0;
  double price = 0.0;
  double dealCharge = 0.0;
  double add_teach_time = 0.0;
  int64_t createTime = 0;
  std::u16string dealType;
  double teacherGet = 0.0;
};

Q_DECLARE_METATYPE(BillOne2One)
