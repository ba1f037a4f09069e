#pragma once

#include <string>

#include "platform/agora_rtc/i_device_collection.h"
#include "platform/agora_rtc/rtc_engine_types.h"

// The part every device wrapper shares: one enumerated collection of the
// engine's device manager, read through 512-byte buffers; the wrapper says how
// to enumerate.
class AGDeviceList {
public:
  virtual ~AGDeviceList() { ReleaseCollection(); }
  AGDeviceList() = default;
  AGDeviceList(const AGDeviceList&) = delete;
  AGDeviceList& operator=(const AGDeviceList&) = delete;

  int GetDeviceCount() const { return collection_ == nullptr ? 0 : collection_->getCount(); }

  // False when there is no collection, the index is out of range or the
  // collection fails; the outputs are then untouched.
  bool GetDevice(int index, std::string& name, std::string& id) const {
    if (collection_ == nullptr || index < 0 || index >= GetDeviceCount()) {
      return false;
    }
    char name_buffer[agora::rtc::MAX_DEVICE_ID_LENGTH] = {};
    char id_buffer[agora::rtc::MAX_DEVICE_ID_LENGTH] = {};
    if (collection_->getDevice(index, name_buffer, id_buffer) != 0) {
      return false;
    }
    name = name_buffer;
    id = id_buffer;
    return true;
  }

  int Refresh() {
    ReleaseCollection();
    collection_ = Enumerate();
    return GetDeviceCount();
  }

protected:
  virtual agora::rtc::IDeviceCollection* Enumerate() = 0;

  void ReleaseCollection() {
    if (collection_ != nullptr) {
      collection_->release();
      collection_ = nullptr;
    }
  }

private:
  agora::rtc::IDeviceCollection* collection_ = nullptr;
};
