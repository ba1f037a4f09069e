#include "login/jiyan_api_caller.h"

#include "service/https_client.h"

int JiYanApiCaller::AsyncGet(std::map<std::string, std::string>* headers, const std::string& path,
                             ApiParams* params, const ApiResultCallback& callback, bool encode) {
  EncodeValuesIf(encode, *params);
  const std::string url = BuildUrl(path, *params);
  curl_slist* lines = CommonHeaders(*params, true, false);
  for (const char* name : kCaptchaHeaders) {
    lines = curl_slist_append(lines, (std::string(name) + ": " + (*headers)[name]).c_str());
  }
  // The HTTP client refuses a request whose header lines hold control characters;
  // the completion then reports the failed transfer.
  return CHttpClient::GetInstance().AddGetRequest(url, lines,
                                                  MakeCompletion(Completion::kGet, url, callback));
}
