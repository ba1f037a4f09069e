/*
 * Turns an IM attachment into the picture addresses it may contribute. A wrong type, IM id or list
 * refuses the whole message, while a bad entry is only left out, so the result can be true with no
 * addresses.
 */
#include "lesson/window/phone_picture_message.h"

#include <json/value.h>

#include "foundation/class_online_log_line.h"
#include "foundation/json_parse.h"
#include "foundation/log_levels.h"

namespace {

bool IsPictureAddress(const Json::Value& entry, const PhonePictureMessage::SourceCheck& allowed) {
  if (!entry.isString()) {
    return false;
  }
  const QUrl url(QString::fromStdString(entry.asString()), QUrl::StrictMode);
  // An unset check allows nothing, and testing it first avoids calling an empty function.
  return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty() &&
         allowed && allowed(url);
}

}  // namespace

bool PhonePictureMessage::Read(const std::string& attachment, int64_t serv_im_id,
                               const SourceCheck& allowed, std::vector<std::string>* addresses) {
  // Cleared before any check, so a refused message leaves no addresses from an earlier read.
  addresses->clear();
  Json::Value root;
  if (!ParseJson(attachment, &root) || !root.isObject()) {
    return false;
  }
  const Json::Value& type = root["type"];
  const Json::Value& im_id = root["imId"];
  // The id is compared as text: for 42 only the string "42" matches, not the number 42 or "042".
  if (!type.isString() || type.asString() != "1" || !im_id.isString() ||
      im_id.asString() != std::to_string(serv_im_id)) {
    return false;
  }
  const Json::Value& list = root["urlList"];
  if (!list.isArray()) {
    return false;
  }
  // The limit counts all entries, including ones that would be left out: 200 pass, 201 are
  // refused.
  if (list.size() > kMaxAddresses) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"MobilePhoneImage: {0} addresses, too many")
        .AppendInt64(list.size());
    return false;
  }
  for (const Json::Value& entry : list) {
    if (IsPictureAddress(entry, allowed)) {
      addresses->push_back(entry.asString());
    }
  }
  return true;
}
