#pragma once

#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The IM message by which the service hands over the pictures the teacher took
// with her phone during a lesson: an attachment {"type": "1", "imId": "<the
// lesson's IM call id>", "urlList": [addresses]}.
class PhonePictureMessage {
public:
  // More addresses than pages a lesson may hold refuse the whole message.
  static constexpr size_t kMaxAddresses = 200;
  // Whether an address comes from where the lesson's pictures may come.
  using SourceCheck = std::function<bool(const QUrl& url)>;

  // True when the attachment is a phone-picture message for that IM call with
  // no more than kMaxAddresses entries; addresses gets those of its entries
  // that are https addresses the check allows, in order.
  static bool Read(const std::string& attachment, int64_t serv_im_id, const SourceCheck& allowed,
                   std::vector<std::string>* addresses);
};
