// Placeholder bodies of the window's links, peer events, student commands and
// disconnect unit until their own source units arrive.
#include "lesson/window/ui/class_online_window.h"

// Each body here is empty, so calls to these methods, and connections to these slots, still link
// but have no effect. C++ allows one definition of a non-inline member in a program, so a body
// here has to go when another source that defines the same member is linked in; otherwise the
// linker reports a duplicate.
void ClassOnlineWindow::OnNimConnectSuccess() {}
void ClassOnlineWindow::SendExchangeInfo() {}
void ClassOnlineWindow::OnFilteredImMessage(const nim::IMMessage&) {}
void ClassOnlineWindow::SendErrorBookPages() {}
// The parameters stay unnamed because nothing reads them. Their types must still match the
// declaration in the class exactly, or this would no longer define that member.
void ClassOnlineWindow::SendP2PMessage(int, int64_t) {}
void ClassOnlineWindow::OnP2PMessage(const std::string&) {}
void ClassOnlineWindow::RejoinDataChannel() {}
void ClassOnlineWindow::OnSelfReconnected() {}
void ClassOnlineWindow::ShowNetUnstable() {}
void ClassOnlineWindow::ShowConnectionLostBox(bool) {}
void ClassOnlineWindow::ResumeAfterReconnect() {}
void ClassOnlineWindow::OnPeerEndCourse() {}
void ClassOnlineWindow::SlotAgoraSignallingLogin(uint32_t, int) {}
void ClassOnlineWindow::SlotAgoraSignallingLogout(int) {}
void ClassOnlineWindow::SlotAgoraSignallingReconnecting(uint32_t) {}
void ClassOnlineWindow::SlotAgoraSignallingReconnected(int) {}
// The string is taken by value, so it is still constructed and destroyed for a call although the
// body ignores it.
void ClassOnlineWindow::SlotAgoraSignallingChannelJoinCb(std::string) {}
void ClassOnlineWindow::SlotAgoraSignallingChannelLeavedCb(std::string, int) {}
void ClassOnlineWindow::SlotAgoraSignallingChannelJoinFailed(std::string, int) {}
void ClassOnlineWindow::SlotAgoraSignallingChannelUserLeaved(std::string, uint32_t) {}
void ClassOnlineWindow::SlotAgoraSignallingMessageInstantReceive(std::string, uint32_t,
                                                                 std::string) {}
void ClassOnlineWindow::SlotAgoraMessageChannelReceive(std::string, std::string, uint32_t,
                                                       std::string) {}
void ClassOnlineWindow::SlotAgoraMediaChannelLost() {}
void ClassOnlineWindow::SlotAgoraRejoinMediaChannelSuccess(std::string, uint32_t, int) {}
void ClassOnlineWindow::SlotAgoraMediaChannelError(bool, int) {}
void ClassOnlineWindow::SlotAgoraMediaChannelUserOffline(uint32_t) {}
void ClassOnlineWindow::SlotNetworkQuality(uint32_t, int, int) {}
void ClassOnlineWindow::SlotNimConnectNotifyCallback(std::string, int, int, std::string) {}
void ClassOnlineWindow::SlotNimMemberNotifyCallback(std::string, int, std::string, int) {}
void ClassOnlineWindow::SlotNimControlNotifyCallback(std::string, std::string, std::string) {}
void ClassOnlineWindow::SlotNimRecDataCallback(std::string, int, std::string, std::string) {}
void ClassOnlineWindow::SlotUpdateReconnectTime() {}
void ClassOnlineWindow::SlotInviteEnd() {}
// A by-value parameter needs a complete type where the function is defined, even if the body is
// empty. The include above therefore has to bring in DrawOpInfo in full, not just a forward
// declaration.
void ClassOnlineWindow::SlotExecuteStuDrawInfoList(std::list<DrawOpInfo>) {}
void ClassOnlineWindow::SlotCommandUploadImage(std::string) {}
void ClassOnlineWindow::SlotCommandEndCourse() {}
void ClassOnlineWindow::SlotCommandExchangeUserInfo(std::string) {}
void ClassOnlineWindow::SlotCommandStuChangePage(One2OneCoursewareType, int) {}
void ClassOnlineWindow::SlotCommandExchangeData(int, int) {}
void ClassOnlineWindow::SlotMobilePhoneImage(std::vector<std::string>) {}
void ClassOnlineWindow::SlotSendErrorbooks() {}
void ClassOnlineWindow::SlotUploadErrorSuccess(std::vector<std::string>) {}
void ClassOnlineWindow::SlotUploadFinish() {}
void ClassOnlineWindow::SlotGetErrorStartPage(std::vector<std::string>, int) {}
void ClassOnlineWindow::SlotJoinChannelCB(std::string, int) {}
void ClassOnlineWindow::SlotCommandSycnData() {}
// Returns without touching the sync state, so nothing in this body marks a synchronisation as
// finished.
void ClassOnlineWindow::SlotSyncServerDataEnd(CommonCommandInfoVec) {}
void ClassOnlineWindow::SlotSetZegoNetStatus(int) {}
