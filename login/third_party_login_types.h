#pragma once

#include <functional>
#include <string>

// The real-time vendors an account is signed in with; other values name no client.
enum ThirdPartyLoginType {
  kLoginAgora = 0,
  kLoginNetease = 1,
  kLoginZego = 2,
};

constexpr int kThirdPartyLoginTypeCount = 3;

// One log-in's outcome: code 0 success, else a code of the vendor clients' table.
using LoginResultCallback = std::function<void(int code, const std::u16string& message)>;
// Long-lived observers of a client's log-in results or log-outs.
using ThirdPartyLoginObserver =
    std::function<void(int code, const std::u16string& message, ThirdPartyLoginType type)>;
