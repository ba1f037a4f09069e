/*
 * Installs a model view for the user cache and answers the cache's peer requests from a fixed
 * table of names. The answer is given inside the request itself, before the requester returns, so
 * pages need not wait for a reply. Repeated calls are fine for the table and the adapter: both are
 * static and are simply installed again.
 */
#include "gallery_im_peers.h"

#include <json/value.h>

#include <map>
#include <string>

#include "im/model/user_cache_access.h"
#include "im/model/user_cache_adapter.h"
#include "im/service/manager/user_cache.h"
#include "service/api_result.h"

void AnswerDemoPeersAtOnce() {
  // 赵一鸣's name carries markup: the rows must show it as text.
  static const std::map<std::string, std::string> kNames = {
      {"s_lin", "林小雨"},         {"s_zhao", "赵一鸣 <b>班长</b>"},
      {"t_wang", "王老师"},        {"s_lin_xiaoyu", "林小雨"},
      {"s_zhao_ming", "赵明"},     {"t_wang_demos", "王老师"},
      {"stu_lin", "林小雨"},       {"stu_zhao", "赵明"},
      {"stu_wang", "王可欣"},      {"stu_chen", "陈一鸣"},
      {"stu_liu", "刘思琪的妈妈"}, {"tch_li", "李老师"},
  };
  // Static because Install receives its address, which has to stay valid after this function
  // returns.
  static UserCacheAdapter model_view;
  UserCacheAccess::Install(&model_view);
  UserCache::GetInstance()->SetPeerInfoRequester(
      [](const std::string& path, const ApiResultCallback& done) {
        // The key is what follows the last slash, so a path ending in "/s_lin" looks up "s_lin".
        // Without a slash, rfind gives npos and npos + 1 wraps to 0, which makes the whole path
        // the key. An account outside the table still gets a successful result, with a general
        // name.
        const auto found = kNames.find(path.substr(path.rfind('/') + 1));
        ApiResult result;
        result.code = 0;
        result.parsed = true;
        result.data["peer_name"] = found == kNames.end() ? "学员" : found->second;
        done(result);
      });
}
