/*
 * Checks the server's answer to a WebSocket upgrade one line at a time. AddLine expects lines
 * without their line ending: first the status line, then headers, whose findings AddHeader keeps
 * in flags, then an empty line, on which Finish demands that all three flags are set. A refusal is
 * final and keeps its reason.
 */
#include "platform/ws_socket/upgrade_reply_check.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "platform/ws_socket/ws_handshake.h"

namespace easywsclient {

namespace {

const int kMaxHeaderLines = 100;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  if (begin == std::string::npos) {
    return std::string();
  }
  size_t end = text.find_last_not_of(" \t");
  return text.substr(begin, end - begin + 1);
}

// The token must be given in lower case, as only the list is lowered. "keep-alive, Upgrade" splits
// into "keep-alive" and "upgrade", so the second piece matches.
bool HasToken(const std::string& list, const std::string& token) {
  size_t begin = 0;
  const std::string lowered = Lower(list);
  while (begin <= lowered.size()) {
    size_t end = lowered.find(',', begin);
    if (end == std::string::npos) {
      end = lowered.size();
    }
    if (Trim(lowered.substr(begin, end - begin)) == token) {
      return true;
    }
    begin = end + 1;
  }
  return false;
}

bool IsSwitchingProtocols(const std::string& line) {
  int status = 0;
  // "HTTP/1.1 101 Switching Protocols" yields 101; another protocol version fails the literal part
  // and leaves nothing converted.
  return sscanf(line.c_str(), "HTTP/1.1 %d", &status) == 1 && status == 101;
}

}  // namespace

UpgradeReplyCheck::UpgradeReplyCheck(std::string key) : key_(std::move(key)) {}

UpgradeReplyCheck::Verdict UpgradeReplyCheck::Refuse(const char* reason) {
  refused_ = true;
  reason_ = reason;
  return Verdict::kRefused;
}

UpgradeReplyCheck::Verdict UpgradeReplyCheck::AddLine(const std::string& line) {
  if (refused_) {
    return Verdict::kRefused;
  }
  if (!status_seen_) {
    status_seen_ = true;
    return IsSwitchingProtocols(line) ? Verdict::kMore : Refuse("Got bad status");
  }
  if (line.empty()) {
    return Finish();
  }
  // Bounds what a server can make the client read: the 100th header line is still taken, the 101st
  // refused. The status line and the empty line do not count.
  if (++lines_ > kMaxHeaderLines) {
    return Refuse("Got too many header lines in the upgrade answer");
  }
  return AddHeader(line);
}

UpgradeReplyCheck::Verdict UpgradeReplyCheck::AddHeader(const std::string& line) {
  const size_t colon = line.find(':');
  if (colon == std::string::npos) {
    return Verdict::kMore;
  }
  const std::string name = Lower(Trim(line.substr(0, colon)));
  const std::string value = Trim(line.substr(colon + 1));
  if (name == "upgrade") {
    // Assigned, not accumulated: if a header is repeated, its last value decides.
    upgrade_ = Lower(value) == "websocket";
  } else if (name == "connection") {
    connection_ = HasToken(value, "upgrade");
  } else if (name == "sec-websocket-accept") {
    // Compared with case intact, because the accept value is Base64.
    accepted_ = value == ComputeAcceptKey(key_);
  } else if (name == "sec-websocket-extensions") {
    // The client offered no extensions or subprotocols, so a server that names one would be
    // speaking a protocol this side has not agreed to.
    return Refuse("Upgrade answer names an extension we did not ask for");
  } else if (name == "sec-websocket-protocol") {
    return Refuse("Upgrade answer names a subprotocol we did not ask for");
  }
  return Verdict::kMore;
}

UpgradeReplyCheck::Verdict UpgradeReplyCheck::Finish() {
  if (!upgrade_ || !connection_ || !accepted_) {
    return Refuse("Upgrade answer not valid for this handshake");
  }
  return Verdict::kAccepted;
}

}  // namespace easywsclient
