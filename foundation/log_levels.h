#pragma once

// Levels of the common log; the name is printed into each line.
enum LogCommonLevel {
  LV_INF_N = -5,
  LV_MSG_N = -4,
  LV_WAR_N = -3,
  LV_ERR_N = -2,
  LV_FTL_N = -1,
  LV_DBG = 0,
  LV_INF = 1,
  LV_MSG = 2,
  LV_WAR = 3,
  LV_ERR = 4,
  LV_FTL = 5,
};

// Kinds of the class-online log; the name is printed into each line.
enum ClassOnlineLogType {
  CLT_NONE = 0,
  CLT_BANKE = 1,
  CLT_O2M = 2,
  CLT_O2O = 3,
  CLT_CALL = 4,
};

// "LV_NONE" / "CLT_NONE" for values outside the enumerations.
const char16_t* LogCommonLevelName(int level);
const char16_t* ClassOnlineLogTypeName(int kind);
