#include "login/jiyan_api_caller.h"

#include "service/https_client.h"

std::string JiYanApiCaller::CaptchaLine(const std::string& name, const std::string& value) {
  // libcurl drops a "name:" line without a value; "name;" goes out as an empty header.
  return value.empty() ? name + ";" : name + ": " + value;
}

int JiYanApiCaller::AsyncGet(std::map<std::string, std::string>* headers, const std::string& path,
                             ApiParams* params, const ApiResultCallback& callback, bool encode) {
  EncodeValuesIf(encode, *params);
  const std::string url = BuildUrl(path, *params);
  curl_slist* lines = CommonHeaders(*params, true, false);
  for (const char* name : kCaptchaHeaders) {
    lines = curl_slist_append(lines, CaptchaLine(name, (*headers)[name]).c_str());
  }
  // The HTTP client refuses a request whose header lines hold control characters;
  // the completion then reports the failed transfer.
  return CHttpClient::GetInstance().AddGetRequest(url, lines,
                                                  MakeCompletion(Completion::kGet, url, callback));
}
