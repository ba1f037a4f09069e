#pragma once

#include <string>

#include "foundation/records/one2one_call_info.h"
#include "rtc/channel/channel_join_info.h"

// The texts the teacher's and the student's clients exchange inside an
// invitation, and the join parameters taken from a call record.

// What the teacher's side says about itself in an outgoing invitation.
struct TeacherCard {
  std::string userId;
  std::string name;
  std::string logoUrl;
  std::string imAccount;
};

// The service's three-digit vendor text: signalling, data, media. A text of
// fewer than three characters changes nothing; later characters are ignored.
void ApplyVendorCode(const std::string& code, One2OneCallInfo* info);

std::string BuildOutgoingCustomInfo(const One2OneCallInfo& info, const TeacherCard& teacher);

// Reads the student's custom info into info (isCaller becomes false). The
// sender is who the transport says rang; a text whose "sNimId" names anyone
// else is refused (false) and info keeps only the signalling fields.
bool ReadIncomingCustomInfo(const std::string& text, const std::string& sender,
                            One2OneCallInfo* info);

// {"exchange_version": n}, and the version an acceptance text carries (0 when none).
std::string BuildExchangeVersionJson(int version);
int ReadExchangeVersion(const std::string& text);

// {"code": 1, "ver": version}: the reply to a caller while the teacher is busy;
// and whether a control text from the peer says it is busy.
std::string BuildBusyText(const std::string& version);
bool IsBusyText(const std::string& text);

ChannelJoinInfo AgoraJoinInfo(const One2OneCallInfo& info);
ChannelJoinInfo NetEaseLessonJoinInfo(const One2OneCallInfo& info);
