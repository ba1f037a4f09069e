#pragma once

#include <functional>
#include <string>
#include <vector>

#include "service/api_caller.h"

// One service request as an API function describes it, sent through
// SendApiRequest so that tests can read what a function asks for.
struct ApiRequest {
  enum class Method { kGet, kPost, kPut, kDelete };

  Method method = Method::kGet;
  std::string path;
  ApiParams params;
  // Values already in the service's own encoding (ApiCaller's option).
  bool urlEncode = false;
  // PUT and DELETE: the form content-type header line.
  bool formHeader = false;
  // POST and GET: a key sent once per value after the parameters.
  std::string repeatedKey;
  std::vector<std::string> repeatedValues;
  // Further keys sent the same way, after repeatedKey's.
  RepeatedParams moreRepeated;
};

using ApiRequestSender =
    std::function<void(const ApiRequest& request, const ApiResultCallback& callback)>;

// Sends through ApiCaller; the callback runs later on the UI-helper thread.
void SendApiRequest(const ApiRequest& request, const ApiResultCallback& callback);
// Tests answer requests themselves; an empty sender restores the service.
void SetApiRequestSender(ApiRequestSender sender);
