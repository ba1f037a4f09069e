#include <fstream>
#include <random>

#include "foundation/string_util.h"
#include "platform/qiniu/qiniu_http.h"
#include "service/transfer/qiniu_multi_upload.h"
#include "service/transfer/upload_state_file.h"
#include "transfer_fixture.h"

namespace {

// The same seed gives the same bytes on every run, because the standard fixes the output of
// mt19937. Random content also makes a misplaced or repeated block show up when the object is
// compared.
std::string RandomBytes(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string data(size, '\0');
  for (char& c : data) {
    c = static_cast<char>(random());
  }
  return data;
}

std::string UrlSafeBase64(const std::string& text) {
  static const char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  for (size_t i = 0; i < text.size(); i += 3) {
    // Packs up to three bytes into 24 bits and writes them as four characters of six bits, with
    // '=' where the input ran out. For "a" (0x61) the indexes are 24 and 16, which gives "YQ==".
    uint32_t v = static_cast<uint8_t>(text[i]) << 16;
    if (i + 1 < text.size())
      v |= static_cast<uint8_t>(text[i + 1]) << 8;
    if (i + 2 < text.size())
      v |= static_cast<uint8_t>(text[i + 2]);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += i + 1 < text.size() ? kAlphabet[(v >> 6) & 63] : '=';
    out += i + 2 < text.size() ? kAlphabet[v & 63] : '=';
  }
  return out;
}

struct Outcome {
  bool called = false;
  bool ok = false;
  std::string text;
};

}  // namespace

class QiniuUploadTest : public TransferTest {
protected:
  std::string WriteSource(const std::string& name, const std::string& data) {
    const std::string path = Folder() + name;
    std::ofstream(path, std::ios::binary) << data;
    return path;
  }
  // The key is encoded because it may contain slashes, as in "portrait/small.bin", and has to fit
  // into one part of the request path.
  std::string StoredObject(const std::string& key) {
    return Control().Get("/_control/qiniu/object/" + UrlSafeBase64(key));
  }
  // The callback writes into outcome by reference, so outcome has to outlive the upload.
  UploadDoneCallback Record(Outcome& outcome) {
    return [&outcome](bool ok, const std::string& text) { outcome = Outcome{true, ok, text}; };
  }
  std::u16string StateFolder() const { return UTF8ToUTF16(Folder() + "upload_video_key/"); }
  // A resumable upload of the source for user 42, keyed as the courseware library keys it.
  ResumableUploadJob ResumableJob(const std::string& source) {
    QiNiuUploadInfo info;
    info.filePath = UTF8ToUTF16(source);
    // Must run before the job is filled in: it sets info.key and info.md5. It also stores the key
    // in the state folder, so asking again for the same file returns the same key.
    uploader_.MakeUploadKey("42", &info, StateFolder());
    ResumableUploadJob job;
    job.prefix = "42";
    job.token = "test-uptoken";
    job.key = UTF16ToUTF8(info.key);
    job.filePath = info.filePath;
    job.stateFolder = StateFolder();
    job.md5 = info.md5;
    return job;
  }
  // One attempt, stopped as the main window would stop it at notification stop_at
  // (0: never); the percentages it reported go to percents.
  Outcome Attempt(ResumableUploadJob job, int stop_at, std::vector<double>* percents = nullptr) {
    QiniuUploadAbort = false;
    int notifications = 0;
    job.progress = [&](double value) {
      if (percents != nullptr) {
        percents->push_back(value);
      }
      // The flag is written at each notification and is true only at number stop_at. Counting
      // starts at 1, so 0 never matches; with 2 the upload stops after its second chunk.
      QiniuUploadAbort = ++notifications == stop_at;
    };
    Outcome outcome;
    job.done = Record(outcome);
    // The callbacks refer to locals of this function, so the upload has to be finished, done
    // included, when this call returns.
    uploader_.ResumableUploadWithProgress(&job);
    QiniuUploadAbort = false;
    return outcome;
  }
  std::vector<UploadBlockState> SavedBlocks(const ResumableUploadJob& job, size_t block_count) {
    const std::string md5 = QiniuMultiUpload::FileMd5(job.filePath);
    // State files lie in a folder named after the file's MD5 below the user's prefix. The path
    // here repeats StateFolder() and the prefix set in ResumableJob, so they must change together.
    const std::string text =
        ReadAll(Folder() + "upload_video_key/42/" + md5 + "/" + md5 + ".progress");
    std::vector<UploadBlockState> saved;
    EXPECT_TRUE(UploadStateFile::ParseProgressFile(text, block_count, saved));
    return saved;
  }

  QiniuMultiUpload uploader_;
};

TEST_F(QiniuUploadTest, FormUploadGivesTheObjectAddress) {
  const std::string data = RandomBytes(70000, 1);
  QiNiuUploadInfo info;
  info.filePath = UTF8ToUTF16(WriteSource("small.bin", data));
  info.key = u"portrait/small.bin";
  info.token = "test-uptoken";
  info.baseUrl = "https://cdn.example/";
  Outcome outcome;
  EXPECT_TRUE(uploader_.UploadFile(info, Record(outcome)));
  ASSERT_TRUE(outcome.called);
  EXPECT_TRUE(outcome.ok);
  // The address is baseUrl followed directly by the key, so the slash between them has to come
  // from baseUrl.
  EXPECT_EQ(outcome.text, "https://cdn.example/portrait/small.bin");
  EXPECT_EQ(StoredObject("portrait/small.bin"), data);
}

TEST_F(QiniuUploadTest, MissingFileFails) {
  QiNiuUploadInfo info;
  info.filePath = UTF8ToUTF16(Folder() + "absent.bin");
  info.key = u"absent.bin";
  info.token = "test-uptoken";
  Outcome form;
  uploader_.UploadFile(info, Record(form));
  Outcome blocks;
  uploader_.ResumableUploadFile(info, nullptr, Record(blocks));
  // Both ways of uploading must report a file that cannot be read through done, with the same
  // text, instead of staying silent.
  for (const Outcome& outcome : {form, blocks}) {
    EXPECT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.text, "upload error");
  }
}

TEST_F(QiniuUploadTest, BlockUploadAssemblesTheFileAndReportsFractions) {
  // 4 MiB fill the first block; the remaining 1 MiB + 123 bytes make a second one that ends in a
  // chunk of only 123 bytes.
  const std::string data = RandomBytes(5 * kMiB + 123, 2);
  QiNiuUploadInfo info;
  info.filePath = UTF8ToUTF16(WriteSource("two_blocks.bin", data));
  info.key = u"two_blocks.bin";
  info.token = "test-uptoken";
  info.baseUrl = "https://cdn.example/";
  std::vector<double> fractions;
  Outcome outcome;
  uploader_.ResumableUploadFile(
      info, [&](double value) { fractions.push_back(value); }, Record(outcome));
  ASSERT_TRUE(outcome.ok) << outcome.text;
  EXPECT_EQ(outcome.text, "https://cdn.example/two_blocks.bin");
  ASSERT_FALSE(fractions.empty());
  EXPECT_DOUBLE_EQ(fractions.back(), 1.0);
  EXPECT_TRUE(StoredObject("two_blocks.bin") == data);
  const Json::Value stats = Stats();
  EXPECT_EQ(stats["mkblk"].asInt(), 2);
  // Every chunk and the assembly came over one kept-alive connection.
  EXPECT_GT(stats["bput"].asInt(), 2);
  EXPECT_EQ(stats["connections"].asInt(), 1);
}

TEST_F(QiniuUploadTest, AbortFlagStopsTheUploadAtItsNextNotification) {
  const std::string data = RandomBytes(5 * kMiB, 3);
  QiNiuUploadInfo info;
  info.filePath = UTF8ToUTF16(WriteSource("stopped.bin", data));
  info.key = u"stopped.bin";
  info.token = "test-uptoken";
  QiniuUploadAbort = true;  // left over from a closed window: cleared at the start
  int notifications = 0;
  Outcome outcome;
  uploader_.ResumableUploadFile(
      info,
      [&](double) {
        ++notifications;
        QiniuUploadAbort = true;
      },
      Record(outcome));
  // One notification means that nothing more was sent after the flag went up. It also shows that
  // the stale true set above did not stop the upload before it began.
  EXPECT_EQ(notifications, 1);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.text, "upload error");
  EXPECT_EQ(Control().Get("/_control/qiniu/object/" + UrlSafeBase64("stopped.bin")),
            "no such object");
  // The flag outlives this test, so it is put back for whatever runs next.
  QiniuUploadAbort = false;
}

TEST_F(QiniuUploadTest, InterruptedUploadResumesFromItsStateFilesWithTheSameKey) {
  // 10 MiB make three blocks of 4, 4 and 2 MiB.
  const std::string data = RandomBytes(10 * kMiB, 4);
  const std::string source = WriteSource("video.mp4", data);
  const std::u16string state_folder = UTF8ToUTF16(Folder() + "upload_video_key/");
  QiNiuUploadInfo info;
  info.filePath = UTF8ToUTF16(source);
  uploader_.MakeUploadKey("42", &info, state_folder);
  const std::string key = UTF16ToUTF8(info.key);
  const std::string md5 = QiniuMultiUpload::FileMd5(info.filePath);
  ASSERT_EQ(md5.size(), 32u);
  EXPECT_EQ(info.md5, md5);
  EXPECT_EQ(key.rfind("42edu_pc_" + md5 + "_", 0), 0u) << key;
  const std::string folder = Folder() + "upload_video_key/42/" + md5 + "/";
  EXPECT_EQ(ReadAll(folder + md5 + ".key"), UploadStateFile::KeyFileText(key));

  // Block 1 fails however often it is retried.
  Control().Post("/_control/qiniu/fail", R"({"block": 1, "count": 100})");
  ResumableUploadJob job;
  job.prefix = "42";
  job.token = "test-uptoken";
  job.key = key;
  job.filePath = info.filePath;
  job.stateFolder = state_folder;
  std::vector<double> first_percents;
  Outcome first;
  job.progress = [&](double value) { first_percents.push_back(value); };
  job.done = Record(first);
  uploader_.ResumableUploadWithProgress(&job);
  ASSERT_TRUE(first.called);
  EXPECT_FALSE(first.ok);
  EXPECT_EQ(first.text, "");
  std::vector<UploadBlockState> saved;
  ASSERT_TRUE(UploadStateFile::ParseProgressFile(ReadAll(folder + md5 + ".progress"), 3, saved));
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_TRUE(saved[0].hasCtx);
  // Block 0 is saved as complete, at its full 4 MiB. Block 1 kept failing and has no context, and
  // block 2 was never begun.
  EXPECT_EQ(saved[0].offset, 4194304u);
  EXPECT_FALSE(saved[1].hasCtx);
  EXPECT_FALSE(saved[2].hasCtx);
  EXPECT_EQ(saved[2].offset, 0u);

  // The same file asks for its key again later: the stored one comes back.
  QiNiuUploadInfo again;
  again.filePath = info.filePath;
  uploader_.MakeUploadKey("42", &again, state_folder);
  EXPECT_EQ(again.key, info.key);

  // Ends the failures of block 1, so the next attempt can get through.
  Control().Post("/_control/qiniu/fail", R"({"block": -1, "count": 0})");
  const int blocks_before = Stats()["mkblk"].asInt();
  std::vector<double> percents;
  Outcome second;
  job.progress = [&](double value) { percents.push_back(value); };
  job.done = Record(second);
  uploader_.ResumableUploadWithProgress(&job);
  ASSERT_TRUE(second.ok);
  EXPECT_EQ(second.text, key);
  // Only blocks 1 and 2 are created anew; a third mkblk would mean that the finished block 0 was
  // sent again.
  EXPECT_EQ(Stats()["mkblk"].asInt() - blocks_before, 2);
  ASSERT_FALSE(percents.empty());
  // Block 0 alone is 4 of 10 MiB, or 40 percent, so a resumed upload starts counting above that
  // and not from zero.
  EXPECT_GT(percents.front(), 40.0);
  EXPECT_DOUBLE_EQ(percents.back(), 100.0);
  EXPECT_TRUE(StoredObject(key) == data);
  std::vector<std::string> left = FolderEntries();
  // Success removes the folder with the key and progress files, while the user's folder above it
  // stays.
  EXPECT_EQ(left,
            (std::vector<std::string>{"upload_video_key", "upload_video_key/42", "video.mp4"}));
}

TEST_F(QiniuUploadTest, PrefixThatIsNotOneFolderNameFailsTheUpload) {
  const std::string source = WriteSource("video.mp4", RandomBytes(100000, 5));
  const std::u16string state_folder = UTF8ToUTF16(Folder() + "state/");
  for (const char* prefix : {"../escape", "a/b", "..", ".", "", "a\\b"}) {
    QiNiuUploadInfo info;
    info.filePath = UTF8ToUTF16(source);
    // A leftover key shows that MakeUploadKey clears it for a refused prefix and does not merely
    // leave it alone.
    info.key = u"stale";
    uploader_.MakeUploadKey(prefix, &info, state_folder);
    EXPECT_EQ(info.key, u"") << prefix;

    ResumableUploadJob job;
    job.prefix = prefix;
    job.token = "test-uptoken";
    job.key = "video.mp4";
    job.filePath = info.filePath;
    job.stateFolder = state_folder;
    Outcome outcome;
    job.done = Record(outcome);
    uploader_.ResumableUploadWithProgress(&job);
    EXPECT_TRUE(outcome.called) << prefix;
    EXPECT_FALSE(outcome.ok) << prefix;
    EXPECT_EQ(outcome.text, "") << prefix;
  }
  EXPECT_EQ(Stats()["mkblk"].asInt(), 0);
  // The state folder lies inside the test folder, so even "../escape" would create something that
  // this listing shows. Neither a state file nor a block request may come of a refused prefix.
  EXPECT_EQ(FolderEntries(), std::vector<std::string>{"video.mp4"});
}

TEST_F(QiniuUploadTest, PartlyUploadedBlockContinuesThroughItsSavedContext) {
  // One block of five chunks (the last block is saved after every chunk).
  const std::string data = RandomBytes(kMiB + 51424, 6);
  const ResumableUploadJob job = ResumableJob(WriteSource("video.mp4", data));
  // Stops after two chunks of 262144 bytes, which is the saved offset of 524288.
  EXPECT_FALSE(Attempt(job, 2).ok);
  const std::vector<UploadBlockState> saved = SavedBlocks(job, 1);
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(saved[0].hasCtx);
  EXPECT_EQ(saved[0].offset, 524288u);

  const Json::Value before = Stats();
  std::vector<double> percents;
  const Outcome resumed = Attempt(job, 0, &percents);
  ASSERT_TRUE(resumed.ok);
  EXPECT_EQ(Stats()["mkblk"].asInt() - before["mkblk"].asInt(), 0);
  // The block goes on where it stopped: three of its five chunks are left, all sent with bput, and
  // no new block is created.
  EXPECT_EQ(Stats()["bput"].asInt() - before["bput"].asInt(), 3);
  ASSERT_EQ(percents.size(), 3u);
  // The first notification after resuming counts the two saved chunks and the new one: 3 * 262144
  // = 786432 of 1100000 bytes, about 71.5 percent.
  EXPECT_DOUBLE_EQ(percents.front(), 786432.0 / data.size() * 100);
  EXPECT_TRUE(StoredObject(job.key) == data);
  EXPECT_EQ(FolderEntries(),
            (std::vector<std::string>{"upload_video_key", "upload_video_key/42", "video.mp4"}));
}

TEST_F(QiniuUploadTest, ExpiredSavedContextsAreDroppedAndTheirBlocksUploadAgain) {
  // Block 0 whole, block 1 (the last) two chunks in.
  const std::string data = RandomBytes(5 * kMiB, 7);
  const ResumableUploadJob job = ResumableJob(WriteSource("video.mp4", data));
  // Block 0 takes 16 chunks, so notification 18 falls on the second chunk of block 1.
  EXPECT_FALSE(Attempt(job, 18).ok);
  std::vector<UploadBlockState> saved = SavedBlocks(job, 2);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_TRUE(saved[0].hasCtx);
  EXPECT_EQ(saved[1].offset, 524288u);

  Control().Post("/_control/qiniu/expire", "");
  // Stopped at its first notification: the store refused block 1's context.
  std::vector<double> percents;
  EXPECT_FALSE(Attempt(job, 1, &percents).ok);
  ASSERT_EQ(percents.size(), 1u);
  // Progress falls back to block 0 alone, 4 of 5 MiB or 80 percent, because the two chunks of
  // block 1 no longer count.
  EXPECT_DOUBLE_EQ(percents[0], 4194304.0 / data.size() * 100);
  saved = SavedBlocks(job, 2);
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_TRUE(saved[0].hasCtx);
  EXPECT_FALSE(saved[1].hasCtx);
  EXPECT_EQ(saved[1].offset, 0u);

  // Block 0's context has expired too; the store says so when the file is assembled.
  const int blocks_before = Stats()["mkblk"].asInt();
  const Outcome resumed = Attempt(job, 0);
  ASSERT_TRUE(resumed.ok);
  EXPECT_EQ(resumed.text, job.key);
  // One mkblk for each block: block 1 starts over because its context was dropped, and block 0
  // because the assembly refused its own.
  EXPECT_EQ(Stats()["mkblk"].asInt() - blocks_before, 2);
  EXPECT_TRUE(StoredObject(job.key) == data);
  EXPECT_EQ(FolderEntries(),
            (std::vector<std::string>{"upload_video_key", "upload_video_key/42", "video.mp4"}));
}

TEST_F(QiniuUploadTest, ChunkWhoseReplyWasLostRestartsItsBlock) {
  const std::string data = RandomBytes(kMiB, 8);
  QiNiuUploadInfo info;
  info.filePath = UTF8ToUTF16(WriteSource("lost.bin", data));
  info.key = u"lost.bin";
  info.token = "test-uptoken";
  // The store keeps the second chunk, but its answer never arrives: the retry's offset is stale.
  Control().Post("/_control/qiniu/lose_replies", R"({"count": 1})");
  Outcome outcome;
  // No progress callback is given; an upload must also work with a null one.
  uploader_.ResumableUploadFile(info, nullptr, Record(outcome));
  ASSERT_TRUE(outcome.ok) << outcome.text;
  // The file fits into one block, so the second mkblk is that block starting over after the store
  // refused the repeated chunk.
  EXPECT_EQ(Stats()["mkblk"].asInt(), 2);
  EXPECT_TRUE(StoredObject("lost.bin") == data);
}

TEST_F(QiniuUploadTest, ReplyNestedPastTheJsonLimitFailsTheUpload) {
  const std::string deep = std::string(5000, '[') + std::string(5000, ']');
  Json::Value rule;
  rule["path"] = "/";
  rule["mode"] = "nonjson";
  // Apart from its depth of 5000 arrays this is a valid reply with the expected key, so nothing
  // but the nesting can make the upload fail.
  rule["text"] = "{\"key\":\"deep.bin\",\"x\":" + deep + "}";
  // The rule is written by the JSON library because its text holds quotes that must be escaped
  // inside the request.
  Control().Post("/_control/misbehave", Json::writeString(Json::StreamWriterBuilder(), rule));
  QiNiuUploadInfo info;
  info.filePath = UTF8ToUTF16(WriteSource("deep.bin", RandomBytes(1000, 9)));
  info.key = u"deep.bin";
  info.token = "test-uptoken";
  Outcome outcome;
  uploader_.UploadFile(info, Record(outcome));
  ASSERT_TRUE(outcome.called);
  EXPECT_FALSE(outcome.ok);
}
