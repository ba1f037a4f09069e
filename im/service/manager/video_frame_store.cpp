/*
 * Keeps a copy of the latest I420 image per source and serves a fetch by passing it through up to
 * three libyuv steps: scale, mirror, convert to ARGB. Adding and fetching take the same lock,
 * which also covers the scratch buffers and is held for the whole conversion. A step writes to a
 * scratch buffer, or straight to the caller's buffer when it is the last one. The caller hands in
 * the timestamp it last got and receives a frame only when the stored one is newer.
 */
#include "im/service/manager/video_frame_store.h"

#include <cstring>

#include <json/value.h>
#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/scale.h>

#include "foundation/critical_section_holder.h"
#include "foundation/json_parse.h"
#include "foundation/sys_util.h"
#include "platform/nim/nim_json.h"

namespace nim_comp {

namespace {

// The planes of an I420 image laid out one after the other.
struct Planes {
  uint8_t* y;
  uint8_t* u;
  uint8_t* v;
  int width;
  int height;
  int chroma_stride;
};

Planes PlanesOf(uint8_t* data, int width, int height) {
  // Odd sizes round up: a 5 x 3 image has 3 x 2 colour planes, so U starts at byte 15 and V at
  // byte 21.
  const int chroma_width = (width + 1) / 2;
  const int chroma_height = (height + 1) / 2;
  uint8_t* u = data + static_cast<size_t>(width) * height;
  uint8_t* v = u + static_cast<size_t>(chroma_width) * chroma_height;
  return Planes{data, u, v, width, height, chroma_width};
}

bool ValidSize(int width, int height) {
  return width > 0 && height > 0 && width <= VideoFrameStore::kMaxSide &&
         height <= VideoFrameStore::kMaxSide;
}

}  // namespace

VideoFrameStore::VideoFrameStore(Clock clock)
    : clock_(clock ? std::move(clock)
                   : Clock([] { return static_cast<int64_t>(GetCurrentTimeMs()); })) {}

size_t VideoFrameStore::I420Size(int width, int height) {
  const size_t chroma = static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
  return static_cast<size_t>(width) * height + 2 * chroma;
}

void VideoFrameStore::AddVideoFrame(bool capture, const char* data, size_t length, int width,
                                    int height, const std::string& json) {
  // ValidSize comes before I420Size, so a negative size never reaches the arithmetic. A 640 x 480
  // frame needs 307200 + 2 x 76800 = 460800 bytes.
  if (data == nullptr || !ValidSize(width, height) || length < I420Size(width, height)) {
    return;
  }
  Json::Value info;
  ParseJson(json, &info);
  const std::string account = nim::GetString(info, "account");
  // GetVideoFrame reads an empty account as the camera, so a received frame stored under one could
  // never be fetched.
  if (!capture && account.empty()) {
    return;
  }
  const size_t size = I420Size(width, height);
  CriticalSectionHolder holder(lock_);
  VideoFrameRecord& record = capture ? capture_ : received_[account];
  if (record.capacity < size) {
    record.buffer.reset(new uint8_t[size]);
    record.capacity = size;
  }
  std::memcpy(record.buffer.get(), data, size);
  record.length = size;
  record.width = width;
  record.height = height;
  // The stamp is the time of arrival by clock_, not a time from the SDK's text, so it compares
  // directly with now in GetVideoFrame.
  record.timestamp = clock_();
}

// Growing drops the old contents, and the pointer holds only until a larger request for the same
// index. Call it with lock_ held.
uint8_t* VideoFrameStore::Scratch(size_t index, size_t size) {
  if (scratch_size_[index] < size) {
    scratch_[index].reset(new uint8_t[size]);
    scratch_size_[index] = size;
  }
  return scratch_[index].get();
}

bool VideoFrameStore::GetVideoFrame(const std::string& account, int64_t* timestamp, uint8_t* out,
                                    size_t out_size, int* width, int* height, bool mirror,
                                    bool to_argb) {
  CriticalSectionHolder holder(lock_);
  const int64_t now = clock_();
  VideoFrameRecord* record = &capture_;
  if (!account.empty()) {
    auto found = received_.find(account);
    if (found == received_.end()) {
      return false;
    }
    record = &found->second;
  }
  // Length 0 means the camera has delivered nothing yet. With now at 5000, a frame stamped 4000 is
  // too old and one stamped 4001 still passes.
  if (record->length == 0 || record->timestamp <= *timestamp ||
      record->timestamp <= now - kMaxAgeMs) {
    return false;
  }
  int out_width = *width;
  int out_height = *height;
  if (out_width <= 0 || out_height <= 0) {
    out_width = record->width;
    out_height = record->height;
  }
  // 641 x 481 becomes 640 x 480; a side of 1 becomes 0, which ValidSize then refuses.
  out_width -= out_width % 2;
  out_height -= out_height % 2;
  const size_t needed =
      to_argb ? static_cast<size_t>(out_width) * out_height * 4 : I420Size(out_width, out_height);
  // The caller's timestamp and size are written only after this check, so a refused fetch leaves
  // them as they were.
  if (!ValidSize(out_width, out_height) || out == nullptr || out_size < needed) {
    return false;
  }
  *timestamp = record->timestamp;
  *width = out_width;
  *height = out_height;

  Planes image = PlanesOf(record->buffer.get(), record->width, record->height);
  const bool last_step_is_copy = !to_argb;
  const size_t i420_size = I420Size(out_width, out_height);
  // A stored frame with an odd side is scaled even when its own size was asked for, because the
  // output size was made even.
  if (record->width != out_width || record->height != out_height) {
    uint8_t* target = last_step_is_copy && !mirror ? out : Scratch(0, i420_size);
    Planes scaled = PlanesOf(target, out_width, out_height);
    libyuv::I420Scale(image.y, image.width, image.u, image.chroma_stride, image.v,
                      image.chroma_stride, image.width, image.height, scaled.y, scaled.width,
                      scaled.u, scaled.chroma_stride, scaled.v, scaled.chroma_stride, out_width,
                      out_height, libyuv::kFilterBox);
    image = scaled;
  }
  if (mirror) {
    // Uses the second scratch buffer because the scaled source may sit in the first, and mirroring
    // must not overwrite what it still reads.
    uint8_t* target = last_step_is_copy ? out : Scratch(1, i420_size);
    Planes mirrored = PlanesOf(target, out_width, out_height);
    libyuv::I420Mirror(image.y, image.width, image.u, image.chroma_stride, image.v,
                       image.chroma_stride, mirrored.y, mirrored.width, mirrored.u,
                       mirrored.chroma_stride, mirrored.v, mirrored.chroma_stride, out_width,
                       out_height);
    image = mirrored;
  }
  if (to_argb) {
    libyuv::I420ToARGB(image.y, image.width, image.u, image.chroma_stride, image.v,
                       image.chroma_stride, out, out_width * 4, out_width, out_height);
  } else if (image.y != out) {
    // Reached only when neither scaling nor mirroring ran. The sizes are then equal and the planes
    // contiguous, so one copy moves all three.
    std::memcpy(out, image.y, i420_size);
  }
  return true;
}

}  // namespace nim_comp
