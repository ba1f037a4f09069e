#include "im/ui/list/bubble_list_services.h"

#include "foundation/string_util.h"
#include "im/model/chat_bubble_external_parse.h"
#include "im/model/chat_controller.h"
#include "im/model/im_user_context.h"
#include "im/service/manager/user_cache.h"
#include "foundation/queued_on_gui.h"
#include "service/transfer/cached_url_fetch.h"

BubbleListServices BubbleListServices::Program() {
  BubbleListServices services;
  services.query_history = [](const std::string& session_id, int session_type, int count) {
    ChatController::GetInstance()->QueryChatHistory(session_id, session_type, count);
  };
  // Every picture message shown asks for its picture: the folder and the cached
  // copy are looked at on the helper thread, under the names pictures always had.
  services.picture_folder = [](const std::string& session_id) {
    return UTF16ToUTF8(ChatBubbleExternalParse().GetImageDirPath(session_id));
  };
  services.fetch_picture = [](const std::string& url, const std::string& folder, PictureDone done) {
    static const CachedUrlFetch pictures(CachedUrlFetch::Kind::kFile,
                                         CachedUrlFetch::Naming::kUrlFileName);
    pictures.Fetch(url, folder, QueuedOnGui(std::move(done)));
  };
  services.check_muted = [](const std::string& accid, MuteAnswer answer) {
    UserCache::GetInstance()->CheckMuted(accid, answer);
  };
  services.own_accid = [] { return ImUserContext::GetInstance()->GetAccid(); };
  return services;
}
