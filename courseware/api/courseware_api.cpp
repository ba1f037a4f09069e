/*
 * Builds the HTTP requests for decks, folders, error books and videos and turns each reply into a
 * callback. A function describes its call through Request or one of the helpers on top of it, then
 * passes it to Send, which runs a reader from CoursewareReplies over the reply, or to SendPlain,
 * which forwards just the code and message. Deck calls go to a host of their own, while the other
 * calls give bare paths. No state is kept between calls.
 */
#include "courseware/api/courseware_api.h"

#include "courseware/api/courseware_replies.h"
#include "foundation/app_config.h"
#include "foundation/string_util.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace {

using Method = ApiRequest::Method;
using namespace CoursewareReplies;

constexpr char kPPTHost[] = "API_PPT_HOST";

// The host is looked up again for each request, so nothing here has to be refreshed when the
// configuration changes.
std::string PPTBase() { return AppConfig::GetHost(kPPTHost); }

std::string PPTCoursewares() { return PPTBase() + "/api/ppt_coursewares"; }

std::string ExternalFiles() { return PPTBase() + "/courseware/external/files/"; }

// The separator goes before each id but the first: 4, 7 and 9 with "_" give "4_7_9". An empty list
// gives an empty text.
std::string Joined(const std::vector<int64_t>& ids, const std::string& separator) {
  std::string text;
  for (size_t i = 0; i < ids.size(); ++i) {
    text += (i == 0 ? "" : separator) + Int64ToString(ids[i]);
  }
  return text;
}

// Accepts digit runs split by single commas. digit_seen tells whether the current run has a digit
// yet, so "12,7" passes while "", ",7", "12,,7" and "12," fail. The size of a number is not
// checked.
bool IsIdList(const std::string& ids) {
  bool digit_seen = false;
  for (const char c : ids) {
    if (c >= '0' && c <= '9') {
      digit_seen = true;
    } else if (c == ',' && digit_seen) {
      digit_seen = false;
    } else {
      return false;
    }
  }
  // False after a trailing comma, because the comma reset the flag and no digit followed.
  return digit_seen;
}

ApiRequest Request(Method method, const std::string& path, ApiParams params = {}) {
  ApiRequest request;
  request.method = method;
  request.path = path;
  request.params = std::move(params);
  return request;
}

// A rename: the name is encoded and travels as a form.
ApiRequest RenameRequest(const std::string& path, const std::string& name) {
  // PUT carries the name as a parameter, so the path names just the item. Both flags belong to the
  // rename and stay off in a plain Request.
  ApiRequest request = Request(Method::kPut, path, {{"name", name}});
  request.urlEncode = true;
  request.formHeader = true;
  return request;
}

// Sends request and hands the callback the code, the message and what read
// takes from the reply.
template <typename Callback, typename Reader>
void Send(const ApiRequest& request, Callback callback, Reader read) {
  // The callback and the reader are captured by value, since the reply may come after this
  // function and its caller have returned. The reader runs before the callback is tested, so an
  // empty callback still costs the parsing.
  SendApiRequest(request, [callback, read](const ApiResult& result) {
    auto records = read(result);
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), std::move(records));
    }
  });
}

void SendPlain(const ApiRequest& request, CoursewarePlainCallback callback) {
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()));
    }
  });
}

// The moved ids go into the path and the target folder into the parameters. Ids 4 and 7 with "_"
// end the path in "/4_7". The separator is passed in because the deck path joins ids with "_" and
// the error book and video paths with ",".
ApiRequest MoveRequest(const std::string& path, const std::string& separator,
                       int64_t target_folder_id, const std::vector<int64_t>& ids) {
  return Request(Method::kPut, path + "/" + Joined(ids, separator),
                 {{"folder_id", Int64ToString(target_folder_id)}});
}

ApiParams PageParams(int64_t folder_id, int offset, int limit) {
  return {{"folder_id", Int64ToString(folder_id)},
          {"offset", IntToString(offset)},
          {"limit", IntToString(limit)}};
}

}  // namespace

void ApiGetPPTList(int64_t folder_id, int offset, int limit, PPTListCallback callback) {
  Send(Request(Method::kGet, PPTCoursewares(), PageParams(folder_id, offset, limit)), callback,
       &ReadPPTList);
}

// The "_" is specific to this path. ApiGetPPTRecords, which reads decks from the external files
// path, takes ids joined by "," instead.
void ApiMovePPTs(int64_t target_folder_id, const std::vector<int64_t>& ids,
                 CoursewarePlainCallback callback) {
  SendPlain(MoveRequest(PPTCoursewares(), "_", target_folder_id, ids), callback);
}

void ApiRenamePPT(int64_t id, const std::string& name, CoursewarePlainCallback callback) {
  SendPlain(RenameRequest(PPTCoursewares() + "/" + Int64ToString(id), name), callback);
}

// Deleting goes through the external files path, unlike listing, moving and renaming, which use
// PPTCoursewares().
void ApiDeletePPT(int id, CoursewarePlainCallback callback) {
  SendPlain(Request(Method::kDelete, ExternalFiles() + IntToString(id)), callback);
}

void ApiGetPPTRecords(const std::string& ids, PPTRecordsCallback callback) {
  // The ids become part of the path as they are, so any character besides digits and commas could
  // change which address is requested. A refusal calls the callback directly, before this function
  // returns, with an empty message and no decks.
  if (!IsIdList(ids)) {
    if (callback) {
      callback(-1, u"", {});
    }
    return;
  }
  Send(Request(Method::kGet, ExternalFiles() + ids), callback, &ReadPPTRecords);
}

void ApiGetFolderList(int group, int64_t parent_id, int offset, int limit,
                      FolderListCallback callback) {
  // The parent id is narrowed to 32 bits before it is sent, here and in ApiNewFolder, though the
  // parameter is 64 bits wide.
  ApiParams params{{"group", IntToString(group)},
                   {"pid", IntToString(static_cast<int32_t>(parent_id))}};
  // A limit of 0 leaves out both paging parameters, so the offset passed with it has no effect.
  if (limit != 0) {
    params["offset"] = IntToString(offset);
    params["limit"] = IntToString(limit);
  }
  Send(Request(Method::kGet, "/folders", params), callback, &ReadFolderList);
}

void ApiNewFolder(int group, int64_t parent_id, const std::string& name,
                  CoursewarePlainCallback callback) {
  ApiRequest request = Request(Method::kPost, "/folders",
                               {{"group", IntToString(group)},
                                {"pid", IntToString(static_cast<int32_t>(parent_id))},
                                {"name", name}});
  // The name is free text and needs encoding. Unlike a rename, this request does not set
  // formHeader.
  request.urlEncode = true;
  SendPlain(request, callback);
}

void ApiRenameFolder(int64_t folder_id, const std::string& name, CoursewarePlainCallback callback) {
  SendPlain(RenameRequest("/folders/" + Int64ToString(folder_id), name), callback);
}

void ApiDeleteFolder(int64_t folder_id, CoursewarePlainCallback callback) {
  ApiRequest request = Request(Method::kDelete, "/folders/" + Int64ToString(folder_id));
  request.formHeader = true;
  SendPlain(request, callback);
}

void ApiGetErrorBookList(int64_t folder_id, int offset, int limit, ErrorBookListCallback callback) {
  Send(Request(Method::kGet, "/error_books", PageParams(folder_id, offset, limit)), callback,
       &ReadErrorBookList);
}

void ApiMoveErrorBooks(int64_t target_folder_id, const std::vector<int64_t>& ids,
                       CoursewarePlainCallback callback) {
  SendPlain(MoveRequest("/error_books", ",", target_folder_id, ids), callback);
}

void ApiRenameErrorBook(int64_t id, const std::string& name, CoursewarePlainCallback callback) {
  SendPlain(RenameRequest("/error_books/" + Int64ToString(id), name), callback);
}

// Pages by id instead of by offset: min_id is sent only when positive, so 0 and negative values
// give the same request.
void ApiGetVideoList(int64_t folder_id, int min_id, int size, VideoListCallback callback) {
  ApiParams params{{"folder_id", Int64ToString(folder_id)}, {"size", IntToString(size)}};
  if (min_id > 0) {
    params["min_id"] = IntToString(min_id);
  }
  Send(Request(Method::kGet, "/edu_videos", params), callback, &ReadVideoList);
}

void ApiMoveVideos(int64_t target_folder_id, const std::vector<int64_t>& ids,
                   CoursewarePlainCallback callback) {
  SendPlain(MoveRequest("/edu_videos", ",", target_folder_id, ids), callback);
}

void ApiRenameVideo(int64_t id, const std::string& name, CoursewarePlainCallback callback) {
  SendPlain(RenameRequest("/edu_videos/" + Int64ToString(id), name), callback);
}

void ApiDeleteEducationVideo(int id, CoursewarePlainCallback callback) {
  SendPlain(Request(Method::kDelete, "/education_videos/" + IntToString(id)), callback);
}

void ApiGetVideoUploadToken(const std::string& key, VideoUploadTokenCallback callback) {
  Send(Request(Method::kPost, "/course-resource/d25/education_video/upload_token",
               {{"fileName", key}}),
       callback, &ReadUploadToken);
}

// Only the name and the key of the record are sent; its other fields are ignored. What the service
// registered comes back as a new record through the callback.
void ApiAddEducationVideo(const CourseVideoItemInfo& video, VideoRegistrationCallback callback) {
  Send(Request(Method::kPost, "/education_videos",
               {{"videoName", UTF16ToUTF8(video.video_name)}, {"key", video.video_key}}),
       callback, &ReadVideoRegistration);
}
