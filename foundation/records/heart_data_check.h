#pragma once

#include <QMetaType>
#include <cstdint>

// The billing state of a running one-to-one lesson, as the lesson check and
// the student's balance report it.
struct HeartDataCheck {
  double balance = 0.0;
  double relBalance = 0.0;
  double cost = 0.0;
  double price = 0.0;
  int64_t currentTime = 0;
  int64_t beginTime = 0;
  // Minutes.
  int64_t remainTime = 0;
  bool alert = false;
  bool autoEnd = false;
  bool needSyncPic = false;
};

Q_DECLARE_METATYPE(HeartDataCheck)
