/*
 * Turns level and kind numbers into the names printed in log lines. The results are string
 * literals, so they stay valid for the whole run and must not be freed.
 */
#include "foundation/log_levels.h"

const char16_t* LogCommonLevelName(int level) {
  switch (level) {
    case LV_INF_N:
      return u"LV_INF_N";
    case LV_MSG_N:
      return u"LV_MSG_N";
    case LV_WAR_N:
      return u"LV_WAR_N";
    case LV_ERR_N:
      return u"LV_ERR_N";
    case LV_FTL_N:
      return u"LV_FTL_N";
    case LV_DBG:
      return u"LV_DBG";
    case LV_INF:
      return u"LV_INF";
    case LV_MSG:
      return u"LV_MSG";
    case LV_WAR:
      return u"LV_WAR";
    case LV_ERR:
      return u"LV_ERR";
    case LV_FTL:
      return u"LV_FTL";
    default:
      // No enumerator has this name; 6 or -6 ends here.
      return u"LV_NONE";
  }
}

const char16_t* ClassOnlineLogTypeName(int kind) {
  switch (kind) {
    case CLT_BANKE:
      return u"CLT_BANKE";
    case CLT_O2M:
      return u"CLT_O2M";
    case CLT_O2O:
      return u"CLT_O2O";
    case CLT_CALL:
      return u"CLT_CALL";
    default:
      // CLT_NONE itself has no case and also ends here.
      return u"CLT_NONE";
  }
}
