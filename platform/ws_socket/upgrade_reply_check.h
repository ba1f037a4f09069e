#pragma once

#include <string>

namespace easywsclient {

// Checks the server's answer to our upgrade request, one line at a time (CR LF
// taken off): the status line must be 101, the headers must hold
// "Upgrade: websocket", a "Connection" naming upgrade and the accept value of
// our key. We ask for no extension and no subprotocol, so a server that names
// either is refused.
class UpgradeReplyCheck {
public:
  enum class Verdict { kMore, kAccepted, kRefused };

  explicit UpgradeReplyCheck(std::string key);

  // The empty line after the headers gives the verdict; a refusal is final.
  Verdict AddLine(const std::string& line);
  // Why the answer was refused, for the log.
  const std::string& reason() const { return reason_; }

private:
  Verdict Refuse(const char* reason);
  Verdict AddHeader(const std::string& line);
  Verdict Finish();

  std::string key_;
  std::string reason_;
  bool status_seen_ = false;
  bool refused_ = false;
  bool upgrade_ = false;
  bool connection_ = false;
  bool accepted_ = false;
  int lines_ = 0;
};

}  // namespace easywsclient
