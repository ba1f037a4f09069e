/*
 * Translates the vendors' own log-in and log-out codes into one shared set of codes, each paired
 * with the text shown to the user. The numbers overlap in meaning between vendors and calls, so
 * each source has its own function, while Message supplies the shared texts.
 */
#include "login/vendor_login_codes.h"

#include "foundation/string_util.h"
#include "platform/nim/nim_res_code_def.h"

namespace {

// Agora signalling log-in results and log-out codes.
constexpr int kAgoraNetwork = 201;
constexpr int kAgoraOtherDevice = 207;
constexpr int kAgoraLogoutOtherDevice = 103;
// IM SDK log-in results and the IM layer's log-out types.
constexpr int kImPasswordMismatch = 302;
constexpr int kImTimedOut = 408;
constexpr int kImNetwork = 415;
constexpr int kImOtherDevice = 417;
constexpr int kImLogoutNetwork = 1;
constexpr int kImLogoutKicked = 2;

}  // namespace

std::u16string VendorLoginCodes::Message(int code) {
  switch (code) {
    case kSuccess:
      return u"";
    case kPasswordMismatch:
      return u"账号与密码不匹配";
    case kTimedOut:
      return u"请求超时，请稍后再试...";
    case kOtherDevice:
      return u"您的账号在其他设备登录，请确认是本人操作";
    case kNetwork:
      return u"当前网络不稳定，请检查您的网络设置";
    default:
      // The number is appended so that a user can quote it: code 999 ends the text with "999".
      return u"遇到了一个小问题，请稍候再试" + UTF8ToUTF16(std::to_string(code));
  }
}

VendorOutcome VendorLoginCodes::FromAgoraLogin(int code) {
  // Codes without a mapping pass through unchanged: 207 becomes kOtherDevice, while 999 stays 999
  // and gets the general text.
  int mapped = code;
  if (code == kAgoraNetwork) {
    mapped = kNetwork;
  } else if (code == kAgoraOtherDevice) {
    mapped = kOtherDevice;
  }
  return {mapped, Message(mapped)};
}

VendorOutcome VendorLoginCodes::FromAgoraLogout(int code) {
  if (code == kAgoraLogoutOtherDevice) {
    return {kOtherDevice, Message(kOtherDevice)};
  }
  if (code == 0) {
    // Log-out has a success text of its own, whereas Message returns an empty one for kSuccess.
    return {kSuccess, u"登出成功"};
  }
  // Unlike at log-in, any other code is reported as a network problem and its number is lost.
  return {kNetwork, Message(kNetwork)};
}

VendorOutcome VendorLoginCodes::FromImLogin(int code) {
  switch (code) {
    case nim::kNIMResSuccess:
      return {kSuccess, u""};
    case kImPasswordMismatch:
      return {kPasswordMismatch, Message(kPasswordMismatch)};
    case kImTimedOut:
      return {kTimedOut, Message(kTimedOut)};
    case kImNetwork:
      return {kNetwork, Message(kNetwork)};
    case kImOtherDevice:
      return {kOtherDevice, Message(kOtherDevice)};
    default:
      return {code, Message(code)};
  }
}

VendorOutcome VendorLoginCodes::FromImLogout(int type) {
  if (type == kImLogoutNetwork) {
    return {kNetwork, Message(kNetwork)};
  }
  if (type == kImLogoutKicked) {
    return {kOtherDevice, Message(kOtherDevice)};
  }
  // Other types keep their number and carry no text, so there is no message to show.
  return {type, u""};
}
