/*
 * Pins the exact text of the upload's progress and key files, what their parsers accept, and the
 * exact bytes of a multipart form body. The state file tests write text and read it back, then
 * feed in damaged input. The body tests compare a form built in memory with one whose file content
 * is sent separately.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "service/transfer/multipart_body.h"
#include "service/transfer/upload_state_file.h"

TEST(UploadStateFile, ProgressFileTextIsCompactOrderedAndZeroEnded) {
  UploadBlockState done;
  done.hasCtx = true;
  done.host = "https://up.example";
  done.ctx = "ab_4194304";
  // The quote inside the checksum checks that the writer escapes strings.
  done.checksum = "c\"s";
  // This is the largest 32-bit unsigned value; handled as a signed int it would come back as -1.
  done.crc32 = 4294967295u;
  done.offset = 4194304;
  const std::string text = UploadStateFile::ProgressFileText({done, UploadBlockState()});
  EXPECT_EQ(text,
            std::string(
                "[{\"host\":\"https://up.example\",\"ctx\":\"ab_4194304\",\"checksum\":\"c\\\"s\","
                "\"crc32\":4294967295,\"offset\":4194304},"
                "{\"host\":null,\"ctx\":null,\"checksum\":null,\"crc32\":0,\"offset\":0}]") +
                std::string(1, '\0'));

  std::vector<UploadBlockState> read;
  // The limit of 5 blocks is only an upper bound: the two entries in the text give two states,
  // with no padding.
  ASSERT_TRUE(UploadStateFile::ParseProgressFile(text, 5, read));
  ASSERT_EQ(read.size(), 2u);
  EXPECT_TRUE(read[0].hasCtx);
  EXPECT_EQ(read[0].checksum, "c\"s");
  EXPECT_EQ(read[0].crc32, 4294967295u);
  EXPECT_EQ(read[0].offset, 4194304u);
  EXPECT_FALSE(read[1].hasCtx);
  EXPECT_EQ(read[1].offset, 0u);
}

TEST(UploadStateFile, ProgressFileReadsOnlyTheFilesBlocks) {
  std::vector<UploadBlockState> read;
  // With a limit of 2 the third entry is dropped, so it does no harm that 7 is not an object,
  // while the empty object still counts as a block.
  EXPECT_TRUE(UploadStateFile::ParseProgressFile("[{\"ctx\":\"a\",\"offset\":1},{},7]", 2, read));
  EXPECT_EQ(read.size(), 2u);
  EXPECT_FALSE(UploadStateFile::ParseProgressFile("{\"ctx\":\"a\"}", 2, read));
  EXPECT_FALSE(UploadStateFile::ParseProgressFile("[{\"ctx\":", 2, read));
  // Numbers that do not fit their field do not fail the parse; the offset of 1e300 reads as 0.
  EXPECT_TRUE(UploadStateFile::ParseProgressFile("[{\"crc32\":-1.5,\"offset\":1e300}]", 1, read));
  EXPECT_EQ(read[0].offset, 0u);
}

TEST(UploadStateFile, KeyFileRoundTrip) {
  const std::string text = UploadStateFile::KeyFileText("42edu_pc_abc_17");
  EXPECT_EQ(text, std::string("{\"key\":\"42edu_pc_abc_17\"}") + std::string(1, '\0'));
  std::string key;
  ASSERT_TRUE(UploadStateFile::ParseKeyFile(text, key));
  EXPECT_EQ(key, "42edu_pc_abc_17");
  EXPECT_FALSE(UploadStateFile::ParseKeyFile("{\"key\":3}", key));
  EXPECT_FALSE(UploadStateFile::ParseKeyFile("not json", key));
}

TEST(UploadStateFile, FilesNestedPastTheJsonLimitAreUnreadable) {
  // The brackets balance, so only the depth of 5000 can be the reason for the refusal.
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  std::string key;
  EXPECT_FALSE(UploadStateFile::ParseKeyFile("{\"key\":" + deep + "}", key));
  std::vector<UploadBlockState> read;
  EXPECT_FALSE(
      UploadStateFile::ParseProgressFile("[" + deep + "]" + std::string(1, '\0'), 1, read));
}

TEST(MultipartBody, ExactBytes) {
  MultipartBody body;
  body.AddField("type", "Crash");
  // The length is passed because the content starts with a NUL, which would otherwise end the
  // string at once.
  body.AddFile("file", "a.dmp", "application/octet-stream", std::string("\0\1", 2));
  EXPECT_EQ(body.Finish(),
            std::string("--BOUNDARYfareoigj9032490aggsrths\r\n"
                        "Content-Disposition: form-data; name=\"type\"\r\n"
                        "\r\n"
                        "Crash\r\n"
                        "--BOUNDARYfareoigj9032490aggsrths\r\n"
                        "Content-Disposition: form-data; name=\"file\"; filename=\"a.dmp\"\r\n"
                        "Content-Type: application/octet-stream\r\n"
                        "\r\n") +
                std::string("\0\1", 2) + "\r\n--BOUNDARYfareoigj9032490aggsrths--\r\n");
  EXPECT_EQ(MultipartBody().Finish(), "--BOUNDARYfareoigj9032490aggsrths--\r\n");
  // A file part sent from disk is the same bytes around the file's.
  MultipartBody streamed;
  streamed.AddField("type", "Crash");
  ASSERT_TRUE(streamed.AddFileHead("file", "a.dmp", "application/octet-stream"));
  // Whoever streams a file sends these three pieces in this order; together they must equal the
  // body built in memory.
  EXPECT_EQ(streamed.Head() + std::string("\0\1", 2) + MultipartBody::AfterFileContent(),
            body.Finish());
  EXPECT_EQ(MultipartBody::ContentType(),
            "multipart/form-data; boundary=BOUNDARYfareoigj9032490aggsrths");
}

TEST(MultipartBody, FileNamesThatWouldLeaveTheirQuotesAreRefused) {
  for (const char* name :
       {"a\r\n.txt", "a\n.txt", "a\t.txt", "a\x1b.txt", "a\x7f.txt", "a\".txt"}) {
    MultipartBody body;
    EXPECT_FALSE(body.AddFile("file", name, "text/plain", "x")) << name;
    EXPECT_FALSE(body.AddFileHead("file", name, "text/plain")) << name;
    // A refused file leaves nothing behind, so the body is still just the closing boundary.
    EXPECT_EQ(body.Finish(), MultipartBody().Finish()) << name;
  }
  MultipartBody body;
  // Bytes above 0x7F are negative where char is signed, and must not be taken for control
  // characters.
  EXPECT_TRUE(body.AddFile("file", "\xE8\xAF\xBE \xE4\xBB\xB6's (1).txt", "text/plain", "x"));
}
