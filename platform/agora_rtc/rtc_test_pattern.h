#pragma once

#include <QImage>
#include <QSize>

#include "platform/agora_rtc/rtc_engine_types.h"

namespace agora {
namespace rtc {

// The picture the stand-in shows for a party's video: colour bars tinted by the
// uid, the uid written in the middle and a bar that moves with the frame number.
QImage DrawTestPattern(uid_t uid, int frame, QSize size);

}  // namespace rtc
}  // namespace agora
