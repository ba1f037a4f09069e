#pragma once

#include <string>

// One code scheme for every vendor's log-in results and log-outs, with the text
// the login path shows for each.
struct VendorOutcome {
  int code = 0;
  std::u16string message;

  bool operator==(const VendorOutcome& other) const {
    return code == other.code && message == other.message;
  }
};

class VendorLoginCodes {
public:
  static constexpr int kSuccess = 0;
  static constexpr int kPasswordMismatch = 1;
  static constexpr int kTimedOut = 4;
  static constexpr int kOtherDevice = 5;
  static constexpr int kNetwork = 6;

  static VendorOutcome FromAgoraLogin(int code);
  static VendorOutcome FromAgoraLogout(int code);
  static VendorOutcome FromImLogin(int code);
  static VendorOutcome FromImLogout(int type);
  // The text shown for a code of the scheme; vendor codes outside it get the
  // generic text followed by the code.
  static std::u16string Message(int code);
};
