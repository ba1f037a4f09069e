#pragma once

#include <json/json.h>

#include <string>
#include <vector>

#include "platform/qiniu/qiniu_http.h"

// One POST to the store. Fills the client's reply buffers; a 200 answer whose body
// is a JSON object gives code 200 and the object.
Qiniu_Error QiniuPost(Qiniu_Client* self, const std::string& url,
                      const std::vector<std::string>& headers, const std::string& body,
                      Json::Value* reply);
Qiniu_Error QiniuFailure(Qiniu_Client* self, int code, const std::string& message);
Qiniu_Error QiniuSuccess();
// URL-safe Base64 (RFC 4648 section 5, padded), as the store names keys in paths.
std::string QiniuUrlSafeBase64(const std::string& bytes);
