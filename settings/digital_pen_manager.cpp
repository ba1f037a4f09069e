/*
 * Keeps one receiver registered with the pen library and translates its packets. Connect2Pen
 * registers the window, opens the port and remembers the target; after that HandlerEvent drains
 * the queue, scales points with MapPoint and calls the board, or posts notifications on to the
 * window. Failed library calls that are checked go out as client log events. The receiver handle,
 * window and target are shared state, so SetTarget redirects later packets without a new
 * registration.
 */
#include "settings/digital_pen_manager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "foundation/client_log_event.h"
#include "lesson/board/ui/base_board.h"
#include "platform/os/window_message.h"
#include "platform/pen/pen_library.h"

namespace {

constexpr uint32_t kPenLibraryVersion = 16847616;
constexpr int kPenOptionFirst = 1;
constexpr int kPenOptionSecond = 16;
constexpr int kPenPort = 0;
constexpr int kPenPortRate = 256;
constexpr int kPenAreaLeft = -3000;
constexpr int kPenAreaTop = 1250;
constexpr int kPenAreaWidth = 6000;
constexpr int kPenAreaHeight = 7000;
// Types 1 to 7 are taken as pen points, but only down, move and up reach the board; the others in
// that range are consumed without effect.
enum PenPacketType {
  kPenPacketDown = 1,
  kPenPacketMove = 2,
  kPenPacketUp = 3,
  kPenPacketLastPoint = 7,
  kPenPacketReconnect = 18,
  kPenPacketState = 19,
};

// The library's codes are 32-bit, and the reports show them unsigned.
unsigned long PenCode(int code) { return static_cast<uint32_t>(code); }

// The format must hold %s and then %lu when call is given, and only %lu when it is null. Longer
// text is cut to fit the buffer.
void ReportPenFailure(const char* format, const char* call, int code) {
  char text[160] = {};
  if (call != nullptr) {
    std::snprintf(text, sizeof(text), format, call, PenCode(code));
  } else {
    std::snprintf(text, sizeof(text), format, PenCode(code));
  }
  ClientLogEvent event;
  event.type = "DigitalPenManager";
  event.content = text;
  event.source = "Server";
  event.bizId = "0";
  SendClientLogEvent(event);
}

// a x b / c rounded to the nearest integer, halves away from zero.
int PenMulDiv(int64_t a, int64_t b, int64_t c) {
  // Integer division drops the fraction, so half the divisor is added first, or subtracted for a
  // negative product: 7 x 1 / 2 gives (7 + 1) / 2 = 4, and -7 gives -4. The divisor must be
  // positive. The 64-bit product leaves room for large factors.
  const int64_t product = a * b;
  const int64_t half = c / 2;
  return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

DigitalPenManager* DigitalPenManager::GetInstance() {
  // Never deleted, so no destructor runs at process exit.
  static DigitalPenManager* manager = new DigitalPenManager();
  return manager;
}

bool DigitalPenManager::Connect2Pen(quintptr window, QWidget* target) {
  const int init = pen::HCTInitEx(kPenLibraryVersion, 0);
  if (init < 0) {
    ReportPenFailure("DigitalPenManager Connect2Pen.HCTInitEx failed, code %lu", nullptr, init);
    return false;
  }
  // The earlier receiver is released before a new one is registered, and the handle is reset so
  // that SetFocus does nothing if registration then fails.
  if (receiver_ >= 0) {
    pen::HCTRemoveFocus(receiver_);
    pen::HCTUnregisterReceiver(receiver_);
    receiver_ = -1;
  }
  pen::PenReceiver receiver;
  receiver.window = window;
  receiver.message = kPenDataMessage;
  const int registered = pen::HCTRegisterReceiver(&receiver, &receiver_);
  if (registered < 0) {
    receiver_ = -1;
    ReportPenFailure("DigitalPenManager Connect2Pen.HCTRegisterReceiver failed, code %lu", nullptr,
                     registered);
    return false;
  }
  pen::HCTSetReceiverOption(receiver_, kPenOptionFirst, 1);
  pen::HCTSetReceiverOption(receiver_, kPenOptionSecond, 1);
  // A port that does not open does not undo the registration: focus, window and target are still
  // set, and only the result tells the caller. The two earlier failures return before window and
  // target change.
  const bool open = OpenPort();
  SetFocus(true);
  window_ = window;
  target_ = target;
  return open;
}

bool DigitalPenManager::OpenPort() {
  // An open port is reused, so connecting another window does not open it twice.
  if (pen::HCTIsPortOpen() != 0) {
    return true;
  }
  pen::HCTPreparePort();
  const int code = pen::HCTPortOpen(kPenPort, kPenPortRate, 0);
  if (code < 0) {
    ReportPenFailure("DigitalPenManager ConnectDigitalPen.HCTPortOpen failed, code %lu", nullptr,
                     code);
    return false;
  }
  return true;
}

bool DigitalPenManager::SetTarget(quintptr window, QWidget* target) {
  window_ = window;
  target_ = target;
  return true;
}

// For a 1000 x 701 target, bottom is 700 and right is min(999, 700 x 6000 / 7000) = 600. Pen point
// (0, 4750) then gives x = 3000 x 601 / 6000 = 300.5, rounded to 301, and y = 3500 x 701 / 7000 =
// 350.5, rounded to 351. A target too narrow for that width uses its own. Results are not clamped,
// so a point outside the pen area lands outside the region.
void DigitalPenManager::MapPoint(int width, int height, int pen_x, int pen_y, int* x, int* y) {
  const int bottom = height - 1;
  const int right = std::min(width - 1, bottom * kPenAreaWidth / kPenAreaHeight);
  *x = PenMulDiv(pen_x - kPenAreaLeft, right + 1, kPenAreaWidth);
  *y = PenMulDiv(pen_y - kPenAreaTop, bottom + 1, kPenAreaHeight);
}

bool DigitalPenManager::HandlerEvent(bool drawing) {
  // Returns before reading, so the packets stay with the library.
  if (!target_) {
    return false;
  }
  pen::PenPacket packet;
  while (pen::HCTGetPacket(receiver_, &packet) >= 0) {
    if (packet.type >= kPenPacketDown && packet.type <= kPenPacketLastPoint) {
      // The board may have gone while an earlier packet was handled.
      auto* board = qobject_cast<BaseBoard*>(target_.data());
      // The packet is already taken from the queue, so points that arrive while not drawing are
      // dropped rather than drawn later.
      if (!drawing || board == nullptr) {
        continue;
      }
      int x = 0;
      int y = 0;
      // The size is read for each point, so a resize between packets is respected.
      MapPoint(board->width(), board->height(), packet.x, packet.y, &x, &y);
      if (packet.type == kPenPacketDown) {
        board->PenDown(x, y);
      } else if (packet.type == kPenPacketMove) {
        board->PenMove(x, y);
      } else if (packet.type == kPenPacketUp) {
        board->PenUp(x, y);
      }
    } else if (packet.type == kPenPacketReconnect) {
      SendWindowMessage(window_, kPenReconnectMessage, 0, 0);
    } else if (packet.type == kPenPacketState) {
      SendWindowMessage(window_, kPenStateMessage, 0, 0);
    }
  }
  return true;
}

bool DigitalPenManager::SetFocus(bool on) {
  // Having no receiver counts as success. A failing library call is reported to the log but does
  // not change the result either.
  if (receiver_ < 0) {
    return true;
  }
  const int code = on ? pen::HCTSetFocus(receiver_) : pen::HCTRemoveFocus(receiver_);
  if (code < 0) {
    ReportPenFailure("DigitalPenManager SetFocus.%s failed, code %lu",
                     on ? "HCTSetFocus" : "HCTRemoveFocus", code);
  }
  return true;
}
