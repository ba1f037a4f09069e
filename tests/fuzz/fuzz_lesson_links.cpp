// What the student's client and the IM filter hand the lesson window about
// links and phone pictures: the readers never crash, a link message is 2, 3 or
// nothing, and phone-picture addresses stay within their bound, https and
// allowed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "lesson/window/link_message.h"
#include "lesson/window/phone_picture_message.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool FromStore(const QUrl& url) { return url.host() == QLatin1String("store.example"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int code = LinkMessage::ReadCode(text);
  Check(code == 0 || code == LinkMessage::kPeerLeft || code == LinkMessage::kReconnected);
  std::vector<std::string> addresses;
  if (PhonePictureMessage::Read(text, 77, &FromStore, &addresses)) {
    Check(addresses.size() <= PhonePictureMessage::kMaxAddresses);
    for (const std::string& address : addresses) {
      const QUrl url(QString::fromStdString(address));
      Check(url.scheme() == QLatin1String("https") && FromStore(url));
    }
  } else {
    Check(addresses.empty());
  }
  return 0;
}
