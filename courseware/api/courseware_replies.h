#pragma once

#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "foundation/records/course_video_item_info.h"
#include "foundation/records/dir_info.h"
#include "foundation/records/error_book_item.h"
#include "foundation/records/error_subject_item.h"
#include "foundation/records/h5_doc_item_info.h"

class ApiResult;

// Turns courseware replies into records. Members of another type than the one
// read count as missing; rows that are not objects are skipped.
namespace CoursewareReplies {

// More pages than any deck has; a reply claiming more (or fewer than none) is
// not trusted with a list of that length.
constexpr int kMaxPages = 200;

// Fills record from one deck object, without page addresses or a local path.
// False when its page count is outside 0 to kMaxPages.
bool ParsePPTRecord(const Json::Value& element, H5DocItemInfo& record);
std::vector<H5DocItemInfo> ReadPPTList(const ApiResult& result);
H5DocItemInfoMap ReadPPTRecords(const ApiResult& result);
std::vector<CourseVideoItemInfo> ReadVideoList(const ApiResult& result);
CourseVideoItemInfo ReadVideoRegistration(const ApiResult& result);
std::vector<DirInfo> ReadFolderList(const ApiResult& result);
std::vector<ErrorSubjectItem> ReadErrorBookList(const ApiResult& result);
std::string ReadUploadToken(const ApiResult& result);
ErrorBookItem ReadErrorBook(const ApiResult& result);

}  // namespace CoursewareReplies
