/*
 * Checks the CoursewareReplies readers, which turn a service reply into decks, videos, folders,
 * error books, download records and tokens. Each test is self-contained: Reply builds an ApiResult
 * from JSON text, a reader runs on it, and the returned values are compared. Much of the input is
 * malformed on purpose, because the readers must give fewer or default values for it instead of
 * failing.
 */
#include <gtest/gtest.h>

#include "courseware/api/courseware_replies.h"
#include "foundation/json_parse.h"
#include "service/api_result.h"

namespace {

using namespace CoursewareReplies;

// A reply whose data is the JSON text.
ApiResult Reply(const std::string& data_text, int code = 0) {
  ApiResult result;
  result.code = code;
  // ReadPPTRecords gives nothing for an unparsed reply, so the flag must be set here. A typing
  // error in a test's JSON is reported with its text.
  result.parsed = true;
  EXPECT_TRUE(ParseJson(data_text, &result.data)) << data_text;
  return result;
}

// The text goes between the brackets of rows as it is, so several objects separated by commas make
// several rows.
std::vector<H5DocItemInfo> Decks(const std::string& row) {
  return ReadPPTList(Reply("{\"rows\":[" + row + "]}"));
}

TEST(CoursewarePPTList, NetEaseLayoutJoinsPrefixAndNumberedPages) {
  // The prefix is joined with an underscore to the page name, whose {num} counts from 1: P and
  // 1_{num}.jpg give P_1_1.jpg and P_1_2.jpg. The prefix with its extension also replaces the
  // service's file_path.
  const auto decks = Decks(
      R"({"id":5,"file_name":"a","netease_file_id":"n1","file_path":"/usr/bin/x",
          "netease_converted":{"url_prefix":"P","page_num":2,"pic_type":10,"source_type":2}})");
  ASSERT_EQ(decks.size(), 1u);
  EXPECT_EQ(decks[0].page_name, "1_{num}.jpg");
  EXPECT_EQ(decks[0].file_path, "P.pptx");
  EXPECT_EQ(decks[0].page_layout, 0);
  EXPECT_EQ(decks[0].page_urls, (std::vector<std::string>{"P_1_1.jpg", "P_1_2.jpg"}));
  EXPECT_EQ(decks[0].file_name, u"a");
}

TEST(CoursewarePPTList, PictureLayoutAndWatermarkFollowPptStatus) {
  // The status is compared as text after conversion: the number 0 matches "0" and gets the suffix,
  // while "00" does not. Here path and name are joined with a slash, and page_layout is 1 instead
  // of 0.
  const struct {
    const char* status;
    const char* suffix;
  } cases[] = {
      {"\"0\"", "!watermark"}, {"\"00\"", ""}, {"\"1\"", ""}, {"0", "!watermark"}, {"null", ""}};
  for (const auto& c : cases) {
    const auto decks = Decks(std::string(R"({"id":1,"pptStatus":)") + c.status +
                             R"(,"images_converted":{"path":"P","page":2,"name":"N{num}.png"}})");
    ASSERT_EQ(decks.size(), 1u) << c.status;
    EXPECT_EQ(decks[0].page_layout, 1);
    EXPECT_EQ(decks[0].page_urls, (std::vector<std::string>{std::string("P/N1.png") + c.suffix,
                                                            std::string("P/N2.png") + c.suffix}))
        << c.status;
  }
}

TEST(CoursewarePPTList, UnknownTypesLeaveTemplateAndPrefix) {
  // Types 12 and 4 have no known extension, so page_name and file_path end without one, while the
  // deck itself is kept.
  const auto decks = Decks(
      R"({"netease_file_id":"n","netease_converted":{"url_prefix":"P","page_num":1,
          "pic_type":12,"source_type":4}})");
  ASSERT_EQ(decks.size(), 1u);
  EXPECT_EQ(decks[0].page_name, "1_{num}");
  EXPECT_EQ(decks[0].file_path, "P");
}

TEST(CoursewarePPTList, LocalPathNeverTakesTheServiceFilePath) {
  // With an empty images_converted nothing replaces file_path, so the service's value stays there.
  // It must not spill over into local_path.
  const auto decks = Decks(R"({"id":1,"file_path":"/usr/bin/evil","images_converted":{}})");
  ASSERT_EQ(decks.size(), 1u);
  EXPECT_EQ(decks[0].file_path, "/usr/bin/evil");
  EXPECT_TRUE(decks[0].local_path.empty());
}

TEST(CoursewarePPTList, GoodsNameOnlyFromANonEmptyObjectOfBoughtCourseware) {
  // goodsName replaces file_name just when pptStatus is "0" and goodsInfo is an object with
  // content. A string or an array in its place must fall back to "f" and not be indexed by key.
  const struct {
    const char* row;
    const char16_t* name;
  } cases[] = {
      {R"({"file_name":"f","pptStatus":"0","goodsInfo":{"goodsName":"g"}})", u"g"},
      {R"({"file_name":"f","pptStatus":"0","goodsInfo":{}})", u"f"},
      {R"({"file_name":"f","pptStatus":"1","goodsInfo":{"goodsName":"g"}})", u"f"},
      {R"({"file_name":"f","pptStatus":"0","goodsInfo":"g"})", u"f"},
      {R"({"file_name":"f","pptStatus":"0","goodsInfo":["g"]})", u"f"},
  };
  for (const auto& c : cases) {
    const auto decks = Decks(c.row);
    ASSERT_EQ(decks.size(), 1u) << c.row;
    EXPECT_EQ(decks[0].file_name, c.name) << c.row;
  }
}

TEST(CoursewarePPTList, PageCountsOutsideZeroTo200AreRefused) {
  // Both ends, 0 and 200, are accepted. A count outside drops the whole deck and not just its
  // pages, so a huge number never leads to building that many URLs. The text "x" reads as 0 and
  // leaves a deck without pages.
  const struct {
    const char* page;
    size_t decks;
    size_t urls;
  } cases[] = {{"0", 1, 0},   {"200", 1, 200},      {"-1", 0, 0},
               {"201", 0, 0}, {"2147483647", 0, 0}, {"\"x\"", 1, 0}};
  for (const auto& c : cases) {
    const auto decks = Decks(
        std::string(R"({"images_converted":{"path":"P","name":"{num}","page":)") + c.page + "}}");
    ASSERT_EQ(decks.size(), c.decks) << c.page;
    // A refused deck leaves the list empty, so there is no first element to look at.
    if (!decks.empty()) {
      EXPECT_EQ(decks[0].page_urls.size(), c.urls) << c.page;
    }
  }
}

TEST(CoursewarePPTList, IdsAboveThirtyTwoBitsKeepTheirLowBits) {
  // 4294967301 is 2^32 + 5 and keeps 5; 2147483648 is 2^31 and wraps to the lowest int32_t; text
  // gives 0. The video id 4294967302 becomes 6 in the same way.
  const auto decks = Decks(R"({"id":4294967301},{"id":2147483648},{"id":"x"})");
  ASSERT_EQ(decks.size(), 3u);
  EXPECT_EQ(decks[0].id, 5);
  EXPECT_EQ(decks[1].id, std::numeric_limits<int32_t>::min());
  EXPECT_EQ(decks[2].id, 0);
  const auto videos = ReadVideoList(Reply(R"({"rows":[{"id":4294967302,"persistent_code":1}]})"));
  ASSERT_EQ(videos.size(), 1u);
  EXPECT_EQ(videos[0].id, 6);
  EXPECT_EQ(videos[0].persistent_code, 1);
}

TEST(CoursewareReplies, RowsThatAreNotArraysOrObjectsGiveNothing) {
  // The samples cover rows of the wrong type, missing rows, data that is null or an array, and an
  // array whose elements are not objects. Indexing a jsoncpp array by a key raises an error, so
  // the type has to be checked first.
  for (const char* data : {R"({"rows":{"0":{"id":1}}})", R"({"rows":"x"})", R"({})", "null",
                           "[1,2]", R"({"rows":[1,"a",null,[]]})"}) {
    const ApiResult result = Reply(data);
    EXPECT_TRUE(ReadPPTList(result).empty()) << data;
    EXPECT_TRUE(ReadVideoList(result).empty()) << data;
    EXPECT_TRUE(ReadFolderList(result).empty()) << data;
    EXPECT_TRUE(ReadErrorBookList(result).empty()) << data;
    EXPECT_TRUE(ReadErrorBook(result).errorAllUrl.empty()) << data;
  }
  EXPECT_TRUE(ReadPPTRecords(Reply(R"({"files":{"a":{"id":1}}})")).empty());
}

TEST(CoursewareReplies, ListsAreReadWhateverTheCode) {
  // A caller that cares about failure has to look at the code itself, unlike with ReadPPTRecords
  // and ReadUploadToken, which give nothing for a non-zero code.
  EXPECT_EQ(ReadFolderList(Reply(R"({"rows":[{"id":1}]})", 500)).size(), 1u);
}

TEST(CoursewarePPTRecords, LaterSameIdReplacesAndFailuresGiveNothing) {
  // The second row with id 7 wins and takes its name from the converted object, "nb" over "b". Id
  // 8 is dropped because 999 pages are out of range, which leaves one record.
  const std::string files =
      R"({"files":[{"id":7,"file_name":"a","images_converted":{}},
                   {"id":7,"file_name":"b","netease_file_id":"n",
                    "netease_converted":{"name":"nb","page_num":3}},
                   {"id":8,"images_converted":{"page":999}}]})";
  const auto records = ReadPPTRecords(Reply(files));
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records.at(7).file_name, u"nb");
  EXPECT_EQ(records.at(7).page_num, 3);
  EXPECT_TRUE(records.at(7).page_urls.empty());
  EXPECT_TRUE(ReadPPTRecords(Reply(files, 3)).empty());
  ApiResult unparsed = Reply(files);
  unparsed.parsed = false;
  EXPECT_TRUE(ReadPPTRecords(unparsed).empty());
}

TEST(CoursewareReplies, ErrorBooksAndTokensAndRegistrations) {
  const auto books = ReadErrorBookList(Reply(
      R"({"rows":[{"id":9000000000,"parent_id":3,"error_book_name":"错题","create_time":5,
                   "error_url":"u","folder_id":2,"user_name":"小明"}]})"));
  ASSERT_EQ(books.size(), 1u);
  // Error book ids keep 64 bits: 9000000000 would not survive the narrowing that decks and videos
  // get.
  EXPECT_EQ(books[0].id, 9000000000LL);
  EXPECT_EQ(books[0].parentId, 3);
  EXPECT_EQ(books[0].name, u"错题");
  EXPECT_EQ(books[0].userName, u"小明");
  EXPECT_EQ(books[0].folderId, 2);

  EXPECT_EQ(ReadUploadToken(Reply(R"({"token":"t"})")), "t");
  EXPECT_EQ(ReadUploadToken(Reply(R"({"token":"t"})", 1)), "");

  // Registrations use camelCase keys where the video list has names like persistent_code, and they
  // are read even with code 7.
  const auto video = ReadVideoRegistration(Reply(
      R"({"id":3,"videoName":"v","remoteFileUrl":"r","videoKey":"k","videoPic":"p",
          "persistentCode":2})",
      7));
  EXPECT_EQ(video.id, 3);
  EXPECT_EQ(video.video_name, u"v");
  EXPECT_EQ(video.persistent_code, 2);

  const auto item = ReadErrorBook(
      Reply(R"({"errorBookName":"n","parent_Url":"p","errorAllUrl":["a",1,"b"]})", 4));
  EXPECT_EQ(item.errorBookName, "n");
  EXPECT_EQ(item.parentUrl, "p");
  // The number 1 among the URLs is turned into text and keeps its place.
  EXPECT_EQ(item.errorAllUrl, (std::vector<std::string>{"a", "1", "b"}));
}

}  // namespace
