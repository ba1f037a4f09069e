#pragma once

#include <string>

// Fixed texts shared by more than one unit of the program, and the few
// process-wide settings that exist before start-up.

// Values reported to "/v3/common/action-im/<call id>" as "action".
inline constexpr char kCallActionBusy[] = "busy";
inline constexpr char kCallActionScholarAccept[] = "scholar_accept";
inline constexpr char kCallActionScholarCancel[] = "scholar_cancel";
inline constexpr char kCallActionScholarDecline[] = "scholar_decline";
inline constexpr char kCallActionScholarWaitTimeout[] = "scholar_wait_timeout";

// Command-line keys of the relaunch after a crash; each is followed by its value.
inline constexpr char16_t kCrashArgAppCrash[] = u"AppCrash";
inline constexpr char16_t kCrashArgAccount[] = u"Account";
inline constexpr char16_t kCrashArgErrCode[] = u"ErrCode";

// Ring sounds under "res/audio/", indexed by ring type.
inline constexpr int kRingSoundCount = 7;
inline constexpr const char16_t* kRingSoundFiles[kRingSoundCount] = {
    u"new_message.wav",      u"voip_connecting.wav", u"voip_no_response.wav", u"voip_peer_busy.wav",
    u"voip_peer_reject.wav", u"voip_ring.wav",       u"course_over.wav",
};
inline constexpr char16_t kRingSoundFolder[] = u"res/audio/";

inline constexpr char16_t kMimeBmp[] = u"image/bmp";
inline constexpr char16_t kMimeGif[] = u"image/gif";
inline constexpr char16_t kMimeJpeg[] = u"image/jpeg";
inline constexpr char16_t kMimePng[] = u"image/png";

// Local-socket names of the log process start with this; the client appends
// "Pipe" and a random number.
inline constexpr char16_t kLogPipePrefix[] = u"vexa-tea-log-";
inline constexpr char kImFilesFolder[] = "im_files";
// Appended to an IM user's folder, separator included.
inline constexpr char16_t kUserAudioFolder[] = u"audio/";
inline constexpr char16_t kUserImageFolder[] = u"image/";
inline constexpr char16_t kEmptyPageFile[] = u"empty_page.html";
inline constexpr char kAppIconPath[] = ":/icon/images/icon/vexa-logo.ico";

// Set by the login window to the verification-code host followed by the API
// context; the login requests prefix their path with it when it is not empty.
extern std::string LoginApiBase;
