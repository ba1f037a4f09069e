/*
 * Reads the JSON data of service replies into the record types the courseware library works with.
 * The list readers share RowObjects, which drops malformed rows, and fill one record per remaining
 * row. Decks take more steps: ReadDeckHead reads the common fields, ReadDeckLayout then may
 * overwrite some of them and sets how pages are named, PageCountAllowed rejects absurd page
 * counts, and for lists BuildPageUrls writes out each page address. The order matters, as each
 * step uses fields set by the one before.
 */
#include "courseware/api/courseware_replies.h"

#include "foundation/log_line.h"
#include "foundation/log_levels.h"
#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_result.h"

namespace CoursewareReplies {

namespace {

using namespace ReplyMembers;

// Ids the service sends as 64-bit numbers but the records keep in 32 bits.
int Low32Of(const Json::Value& object, const char* name) {
  // Keeps the low 32 bits by going through unsigned types, where narrowing is well defined:
  // 4294967301, which is 2^32 + 5, becomes 5. Ids that differ only in their upper half therefore
  // end up equal.
  return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(Int64Of(object, name))));
}

// Gives an empty object when the member is missing or of another type, so callers can read on
// without checks. The test of object comes first because jsoncpp does not allow a lookup by name
// on a value such as a number or an array.
Json::Value ObjectOf(const Json::Value& object, const char* name) {
  const Json::Value member = object.isObject() ? object[name] : Json::Value();
  return member.isObject() ? member : Json::Value(Json::objectValue);
}

// Copies the rows, so the result does not depend on the reply's data staying alive. Order is kept,
// but a skipped row shifts the positions of those after it.
std::vector<Json::Value> RowObjects(const ApiResult& result, const char* name) {
  std::vector<Json::Value> rows;
  for (const Json::Value& row : ArrayOf(result.GetData(), name)) {
    if (row.isObject()) {
      rows.push_back(row);
    }
  }
  return rows;
}

// An unknown type gives no suffix, so the page name then ends in the page number.
const char* PictureSuffix(int pic_type) {
  switch (pic_type) {
    case 10:
      return ".jpg";
    case 11:
      return ".png";
    default:
      return "";
  }
}

const char* SourceSuffix(int source_type) {
  switch (source_type) {
    case 1:
      return ".ppt";
    case 2:
      return ".pptx";
    case 3:
      return ".pdf";
    default:
      return "";
  }
}

// Steps of a deck row shared by the list and the single record, before the layout.
void ReadDeckHead(const Json::Value& element, H5DocItemInfo& record) {
  record.id = Low32Of(element, "id");
  record.file_name = WideOf(element, "file_name");
  record.html5_converted = TextOf(element, "html5_converted");
  record.file_path = TextOf(element, "file_path");
  record.state = Int32Of(element, "state");
  // Must be set before the goods block below, which replaces the file name only for goods.
  // BuildPageUrls uses it later for the watermark.
  record.is_goods = TextOf(element, "pptStatus") == "0";
  record.convert_failed_reason = WideOf(element, "convert_failed_reason");
  const Json::Value goods = ObjectOf(element, "goodsInfo");
  // An absent goodsInfo arrives here as an empty object and leaves the name read above in place.
  if (!goods.empty() && record.is_goods) {
    record.file_name = WideOf(goods, "goodsName");
  }
}

// The page layout; NetEase decks name their pages themselves.
void ReadDeckLayout(const Json::Value& element, H5DocItemInfo& record, bool take_netease_name) {
  // A non-empty netease_file_id alone picks this branch. The images_converted member is then not
  // looked at, even when netease_converted is missing.
  if (!TextOf(element, "netease_file_id").empty()) {
    const Json::Value netease = ObjectOf(element, "netease_converted");
    record.url_prefix = TextOf(netease, "url_prefix");
    record.page_num = Int32Of(netease, "page_num");
    // The page number stays a placeholder until BuildPageUrls fills it in: type 10 gives
    // "1_{num}.jpg".
    record.page_name = std::string("1_{num}") + PictureSuffix(Int32Of(netease, "pic_type"));
    // Replaces the file_path from ReadDeckHead with the address of the source document, for
    // example prefix "p" and type 2 give "p.pptx".
    record.file_path = record.url_prefix + SourceSuffix(Int32Of(netease, "source_type"));
    record.page_layout = 0;
    // Only the single record asks for this, and the name then replaces even a goods name set
    // earlier. The list keeps the name from ReadDeckHead.
    if (take_netease_name) {
      record.file_name = WideOf(netease, "name");
    }
    return;
  }
  const Json::Value images = ObjectOf(element, "images_converted");
  record.url_prefix = TextOf(images, "path");
  record.page_num = Int32Of(images, "page");
  record.page_name = TextOf(images, "name");
  record.page_layout = 1;
}

// Both ends are allowed, so 0 and 200 pass while -1 and 201 are logged and refused. It has to run
// before BuildPageUrls, whose loop and list grow with the count.
bool PageCountAllowed(const H5DocItemInfo& record) {
  if (record.page_num >= 0 && record.page_num <= kMaxPages) {
    return true;
  }
  LOG_LINE(LV_ERR, u"courseware {0} skipped: page count {1}")
      .AppendInt64(record.id)
      .AppendInt64(record.page_num);
  return false;
}

// Pages count from 1. With prefix "p", page 3 becomes "p_1_3.jpg" in layout 0, and in layout 1
// with the name "{num}.png" it becomes "p/3.png". Goods get "!watermark" at the end. The addresses
// are appended, so the record must come with an empty page_urls; a count of 0 adds none.
void BuildPageUrls(H5DocItemInfo& record) {
  const std::string joint = record.page_layout == 1 ? "/" : "_";
  for (int page = 1; page <= record.page_num; ++page) {
    std::string name = record.page_name;
    ReplaceAll("{num}", std::to_string(page), name);
    std::string url = record.url_prefix + joint + name;
    if (record.is_goods) {
      url += "!watermark";
    }
    record.page_urls.push_back(url);
  }
}

}  // namespace

// The record is already filled when this returns false, so callers must go by the result and not
// by the fields.
bool ParsePPTRecord(const Json::Value& element, H5DocItemInfo& record) {
  ReadDeckHead(element, record);
  ReadDeckLayout(element, record, true);
  return PageCountAllowed(record);
}

// The result code is not tested: the rows present are read whatever it says, and the caller gets
// the code beside them.
std::vector<H5DocItemInfo> ReadPPTList(const ApiResult& result) {
  std::vector<H5DocItemInfo> decks;
  for (const Json::Value& row : RowObjects(result, "rows")) {
    H5DocItemInfo record;
    ReadDeckHead(row, record);
    ReadDeckLayout(row, record, false);
    if (PageCountAllowed(record)) {
      BuildPageUrls(record);
      decks.push_back(record);
    }
  }
  return decks;
}

H5DocItemInfoMap ReadPPTRecords(const ApiResult& result) {
  H5DocItemInfoMap records;
  if (!result.IsSuccess()) {
    return records;
  }
  for (const Json::Value& element : RowObjects(result, "files")) {
    H5DocItemInfo record;
    if (ParsePPTRecord(element, record)) {
      // Keyed by the 32-bit id; when two rows share an id, the later one replaces the earlier.
      records[record.id] = record;
    }
  }
  return records;
}

std::vector<CourseVideoItemInfo> ReadVideoList(const ApiResult& result) {
  std::vector<CourseVideoItemInfo> videos;
  for (const Json::Value& row : RowObjects(result, "rows")) {
    CourseVideoItemInfo video;
    video.id = Low32Of(row, "id");
    video.video_name = WideOf(row, "video_name");
    video.video_url = TextOf(row, "video_url");
    video.remote_file_url = TextOf(row, "remote_file_url");
    video.persistent_code = Int32Of(row, "persistent_code");
    video.video_key = TextOf(row, "video_key");
    video.video_pic = TextOf(row, "video_pic");
    videos.push_back(video);
  }
  return videos;
}

CourseVideoItemInfo ReadVideoRegistration(const ApiResult& result) {
  const Json::Value data = result.GetData();
  CourseVideoItemInfo video;
  // Without an object there is nothing to read, so the caller gets a record with persistent_code
  // explicitly 0 and the other fields at their defaults.
  if (!data.isObject()) {
    video.persistent_code = 0;
    return video;
  }
  video.id = Low32Of(data, "id");
  // The registration reply names its members in camel case, while the rows of ReadVideoList use
  // underscores, so the two cannot share one reader.
  video.video_name = WideOf(data, "videoName");
  video.remote_file_url = TextOf(data, "remoteFileUrl");
  video.video_key = TextOf(data, "videoKey");
  video.video_pic = TextOf(data, "videoPic");
  video.persistent_code = Int32Of(data, "persistentCode");
  return video;
}

std::vector<DirInfo> ReadFolderList(const ApiResult& result) {
  std::vector<DirInfo> folders;
  for (const Json::Value& row : RowObjects(result, "rows")) {
    DirInfo folder;
    // Folder ids keep all 64 bits here, unlike deck and video ids.
    folder.id = Int64Of(row, "id");
    folder.pid = Int64Of(row, "pid");
    folder.folder_name = WideOf(row, "folder_name");
    folder.gmt_create = Int64Of(row, "gmt_create");
    folders.push_back(folder);
  }
  return folders;
}

std::vector<ErrorSubjectItem> ReadErrorBookList(const ApiResult& result) {
  std::vector<ErrorSubjectItem> books;
  for (const Json::Value& row : RowObjects(result, "rows")) {
    ErrorSubjectItem book;
    book.id = Int64Of(row, "id");
    book.parentId = Int64Of(row, "parent_id");
    book.name = WideOf(row, "error_book_name");
    book.createTime = Int64Of(row, "create_time");
    book.url = TextOf(row, "error_url");
    book.folderId = Int64Of(row, "folder_id");
    book.userName = WideOf(row, "user_name");
    books.push_back(book);
  }
  return books;
}

std::string ReadUploadToken(const ApiResult& result) {
  return result.IsSuccess() ? TextOf(result.GetData(), "token") : std::string();
}

ErrorBookItem ReadErrorBook(const ApiResult& result) {
  const Json::Value data = result.GetData();
  ErrorBookItem item;
  item.errorBookName = TextOf(data, "errorBookName");
  item.parentUrl = TextOf(data, "parent_Url");
  for (const Json::Value& url : ArrayOf(data, "errorAllUrl")) {
    std::string text;
    // An entry that cannot be turned into text is left out, so the positions in errorAllUrl can
    // differ from those in the reply.
    if (JsonToText(url, text)) {
      item.errorAllUrl.push_back(text);
    }
  }
  return item;
}

}  // namespace CoursewareReplies
