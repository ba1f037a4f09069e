#pragma once

#include <QMetaType>
#include <string>

// The teacher's general balance, in yuan.
struct BillBasicInfo {
  double balance = 0.0;
  double totalRelBalance = 0.0;
  bool showTips = false;
  std::u16string balanceTips;
};

Q_DECLARE_METATYPE(BillBasicInfo)
