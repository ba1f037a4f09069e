#pragma once

#include <string>

#include "im/model/im_user_context.h"

// A suite signs the IM user context in as its own account; the account the
// executable's set-up gave it comes back afterwards for the other suites.
class SuiteAccount {
public:
  static void Enter(const std::string& accid) {
    Previous() = ImUserContext::GetInstance()->GetAccid();
    ImUserContext::GetInstance()->Init(accid, "Vexalore");
  }
  static void Leave() { ImUserContext::GetInstance()->Init(Previous(), "Vexalore"); }

private:
  static std::string& Previous() {
    static std::string previous;
    return previous;
  }
};
