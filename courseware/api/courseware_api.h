/*
 * Declares the asynchronous calls by which the program lists, moves, renames and deletes
 * courseware, and the callback shapes their replies arrive in. Changes report just a code and a
 * message, so a caller that needs to know which item was meant must capture its id in the
 * callback. Adding a video takes two steps around the upload: first a token for the key, then the
 * registration of the name and key.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "foundation/records/course_video_item_info.h"
#include "foundation/records/dir_info.h"
#include "foundation/records/error_subject_item.h"
#include "foundation/records/h5_doc_item_info.h"

// The courseware library's service requests. Each callback runs once on the
// UI-helper thread with the result code (0 success, -1 no valid reply), the
// message and what the reply held; an empty callback drops the reply.
using CoursewarePlainCallback = std::function<void(int code, const std::u16string& msg)>;
using PPTListCallback = std::function<void(int code, const std::u16string& msg,
                                           const std::vector<H5DocItemInfo>& decks)>;
using PPTRecordsCallback =
    std::function<void(int code, const std::u16string& msg, std::map<int, H5DocItemInfo> decks)>;
using FolderListCallback =
    std::function<void(int code, const std::u16string& msg, const std::vector<DirInfo>& folders)>;
using ErrorBookListCallback = std::function<void(int code, const std::u16string& msg,
                                                 const std::vector<ErrorSubjectItem>& books)>;
using VideoListCallback = std::function<void(int code, const std::u16string& msg,
                                             const std::vector<CourseVideoItemInfo>& videos)>;
using VideoRegistrationCallback =
    std::function<void(int code, const std::u16string& msg, CourseVideoItemInfo video)>;
using VideoUploadTokenCallback =
    std::function<void(int code, const std::u16string& msg, std::string token)>;

// The offset counts rows to skip and the limit is sent as given, including 0, unlike in
// ApiGetFolderList.
void ApiGetPPTList(int64_t folder_id, int offset, int limit, PPTListCallback callback);
void ApiMovePPTs(int64_t target_folder_id, const std::vector<int64_t>& ids,
                 CoursewarePlainCallback callback);
void ApiRenamePPT(int64_t id, const std::string& name, CoursewarePlainCallback callback);
void ApiDeletePPT(int id, CoursewarePlainCallback callback);
// ids: decimal ids joined by ","; anything else is refused with code -1 unsent.
void ApiGetPPTRecords(const std::string& ids, PPTRecordsCallback callback);

// A limit of 0 asks without paging, and the offset is then ignored.
void ApiGetFolderList(int group, int64_t parent_id, int offset, int limit,
                      FolderListCallback callback);
// The callback does not tell the id of the new folder; a caller that needs it has to list the
// parent again.
void ApiNewFolder(int group, int64_t parent_id, const std::string& name,
                  CoursewarePlainCallback callback);
void ApiRenameFolder(int64_t folder_id, const std::string& name, CoursewarePlainCallback callback);
void ApiDeleteFolder(int64_t folder_id, CoursewarePlainCallback callback);

// Paged like ApiGetPPTList, by folder, offset and limit.
void ApiGetErrorBookList(int64_t folder_id, int offset, int limit, ErrorBookListCallback callback);
void ApiMoveErrorBooks(int64_t target_folder_id, const std::vector<int64_t>& ids,
                       CoursewarePlainCallback callback);
void ApiRenameErrorBook(int64_t id, const std::string& name, CoursewarePlainCallback callback);

// min_id 0 or less asks from the start.
void ApiGetVideoList(int64_t folder_id, int min_id, int size, VideoListCallback callback);
// All ids travel in one request with one result code, so a failure does not tell which video it
// concerns.
void ApiMoveVideos(int64_t target_folder_id, const std::vector<int64_t>& ids,
                   CoursewarePlainCallback callback);
void ApiRenameVideo(int64_t id, const std::string& name, CoursewarePlainCallback callback);
void ApiDeleteEducationVideo(int id, CoursewarePlainCallback callback);
// The token is empty unless the reply reports success.
void ApiGetVideoUploadToken(const std::string& key, VideoUploadTokenCallback callback);
void ApiAddEducationVideo(const CourseVideoItemInfo& video, VideoRegistrationCallback callback);
