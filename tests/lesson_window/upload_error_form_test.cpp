/*
 * Checks the dialog that brings error pictures to the lesson, where some items already have an
 * address and others are page files to be uploaded. Start() walks the items in order, passes
 * addresses on at once and sends neighbouring pages as one batch, whose answer lets the walk go
 * on. The fake service records batches and error book posts, and the tests answer through the
 * uploader's callbacks. DialogSpy collects the two signals: addresses for the lesson, and the
 * finish, which can come more than once in a run.
 */
#include "lesson/window/ui/upload_error_form_ex.h"

#include <gtest/gtest.h>
#include <json/value.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include "fake_lesson_calls.h"
#include "foundation/json_parse.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/scratch_folder.h"

namespace {

// The dialog leaves out pages whose file does not exist, so a page that should upload needs a real
// file. Its content does not matter to the fake uploader.
std::u16string PictureFile(const char* name) {
  return WriteTestFile(name, "jpeg").toStdU16String();
}

ErrorPictureItem Address(int64_t id, const char* url) { return {id, url, u""}; }

// The counterpart of Address: the picture is a local file, and the url field holds a name that
// cannot be opened as an address.
ErrorPictureItem Page(int64_t id, const std::u16string& path) {
  return {id, "PC_rtst_pic_page3_leaf3", path};
}

// A failed upload carries an error text in its url, so the url argument counts only on success. A
// dialog that ignored the success flag would pass that text on as an address.
UploadImage Uploaded(const std::u16string& path, const std::string& url, bool success = true) {
  UploadImage image;
  image.success = success;
  image.filePath = path;
  image.url = success ? url : "upload error";
  return image;
}

// What the dialog said, in order.
struct DialogSpy {
  // The lambda keeps this spy's address, so the spy must stay in place as long as the form can
  // emit. Tests create it after the form and before Start(), which already emits.
  explicit DialogSpy(UploadErrorFormEx* form)
      : finishes(form, &UploadErrorFormEx::SignalUploadFinish) {
    QObject::connect(form, &UploadErrorFormEx::SignalUploadErrorSuccess,
                     [this](const std::vector<std::string>& sent) { addresses.push_back(sent); });
  }
  // at() throws for a missing index, so tests check the number of groups first.
  std::vector<std::string> Addresses(int index) const { return addresses.at(index); }
  std::vector<std::vector<std::string>> addresses;
  QSignalSpy finishes;
};

// The error book's entries of one post as (id, address) pairs.
std::vector<std::pair<int64_t, std::string>> Entries(const std::string& posted) {
  Json::Value root;
  // EXPECT is used because ASSERT works only in functions that return void.
  EXPECT_TRUE(ParseJson(posted, &root));
  std::vector<std::pair<int64_t, std::string>> entries;
  for (const Json::Value& entry : root) {
    entries.emplace_back(entry["error_id"].asInt64(), entry["error_url"].asString());
  }
  return entries;
}

void Finish(FakeLessonCalls& service, const std::vector<UploadImage>& images) {
  FakeLessonCalls::Answer(service.uploader.on_finish, images);
}

TEST(UploadErrorFormTest, AddressesPassOnAndPagesUploadInBetween) {
  FakeLessonCalls service;
  const std::u16string second = PictureFile("second.jpeg");
  const std::u16string third = PictureFile("third.jpeg");
  UploadErrorFormEx form(88, {Address(1, "https://a/1.png"), Page(2, second), Page(3, third),
                              Address(4, "https://a/4.png")});
  DialogSpy spy(&form);
  EXPECT_EQ(service.uploader_peer_id, 88);
  EXPECT_EQ(form.size(), QSize(450, 300));
  EXPECT_EQ(form.TotalLabel()->text(), "4");

  // Address 1 passes on at once, pages 2 and 3 leave as one batch, and address 4 has to wait for
  // that batch. One of four items is done, which makes 25 percent.
  form.Start();
  EXPECT_EQ(form.Progress()->value(), 25);
  EXPECT_EQ(form.CountLabel()->text(), "1");
  ASSERT_EQ(static_cast<int>(spy.addresses.size()), 1);
  EXPECT_EQ(spy.Addresses(0), std::vector<std::string>{"https://a/1.png"});
  ASSERT_EQ(service.upload_batches.size(), 1u);
  EXPECT_EQ(service.upload_batches[0], (std::vector<std::u16string>{second, third}));
  // No finish yet, because address 4 still stands behind the pages.
  EXPECT_EQ(spy.finishes.count(), 0);

  // The results come back in another order: each finds its own question.
  Finish(service, {Uploaded(third, "https://q/3.jpeg"), Uploaded(second, "https://q/2.jpeg")});
  ASSERT_EQ(service.error_book_posts.size(), 1u);
  EXPECT_EQ(service.error_book_posts[0].first, "88");
  EXPECT_EQ(Entries(service.error_book_posts[0].second),
            (std::vector<std::pair<int64_t, std::string>>{{3, "https://q/3.jpeg"},
                                                          {2, "https://q/2.jpeg"}}));
  // The lesson hears three groups: address 1 at the start, then the batch in the order of its
  // results, then address 4, which the finished batch set free.
  ASSERT_EQ(static_cast<int>(spy.addresses.size()), 3);
  EXPECT_EQ(spy.Addresses(1), (std::vector<std::string>{"https://q/3.jpeg", "https://q/2.jpeg"}));
  EXPECT_EQ(spy.Addresses(2), std::vector<std::string>{"https://a/4.png"});
  EXPECT_EQ(form.Progress()->value(), 100);
  EXPECT_EQ(form.CountLabel()->text(), "4");
  EXPECT_EQ(spy.finishes.count(), 1);
}

TEST(UploadErrorFormTest, OnlyPagesFinishAtOnceAndAgainWithTheirAddresses) {
  FakeLessonCalls service;
  const std::u16string first = PictureFile("first.jpeg");
  const std::u16string second = PictureFile("second.jpeg");
  UploadErrorFormEx form(88, {Page(1, first), Page(2, second)});
  DialogSpy spy(&form);
  form.Start();
  EXPECT_EQ(form.CountLabel()->text(), "0");
  // With only uploads left there is nothing more to wait for in the list, so Start() itself
  // finishes while the count is still 0. The batch finishes a second time, and whoever listens
  // must cope with both.
  EXPECT_EQ(spy.finishes.count(), 1);
  ASSERT_EQ(service.upload_batches.size(), 1u);

  Finish(service, {Uploaded(first, "https://q/1.jpeg"), Uploaded(second, "https://q/2.jpeg")});
  ASSERT_EQ(service.error_book_posts.size(), 1u);
  EXPECT_EQ(Entries(service.error_book_posts[0].second).size(), 2u);
  ASSERT_EQ(static_cast<int>(spy.addresses.size()), 1);
  EXPECT_EQ(spy.Addresses(0), (std::vector<std::string>{"https://q/1.jpeg", "https://q/2.jpeg"}));
  EXPECT_EQ(form.CountLabel()->text(), "2");
  EXPECT_EQ(spy.finishes.count(), 2);
}

TEST(UploadErrorFormTest, MissingFilesCountAsDoneAndNeverStallTheRun) {
  FakeLessonCalls service;
  const std::u16string present = PictureFile("present.jpeg");
  const std::u16string gone = u"/nonexistent/gone.jpeg";
  UploadErrorFormEx form(
      88, {Page(1, gone), Address(2, "https://a/2.png"), Page(3, gone), Page(4, present)});
  DialogSpy spy(&form);
  // Page 1 has no file and makes an empty batch, which must not wait for an answer that would
  // never come. Address 2 follows at once, page 3 drops out of the next batch, and page 4 is
  // uploaded alone.
  form.Start();
  // The first batch had no file: the next address passed on without waiting.
  ASSERT_EQ(static_cast<int>(spy.addresses.size()), 1);
  EXPECT_EQ(spy.Addresses(0), std::vector<std::string>{"https://a/2.png"});
  ASSERT_EQ(service.upload_batches.size(), 1u);
  EXPECT_EQ(service.upload_batches[0], std::vector<std::u16string>{present});
  EXPECT_EQ(spy.finishes.count(), 1);

  // A failed upload gives the error book and the lesson nothing.
  Finish(service, {Uploaded(present, "", false)});
  EXPECT_TRUE(service.error_book_posts.empty());
  EXPECT_EQ(static_cast<int>(spy.addresses.size()), 1);
  // The failed result still ends the run, so the second finish comes without any new address.
  EXPECT_EQ(spy.finishes.count(), 2);

  // An empty list has no upload to answer, so Start() must finish by itself.
  UploadErrorFormEx empty(88, {});
  QSignalSpy empty_finishes(&empty, &UploadErrorFormEx::SignalUploadFinish);
  empty.Start();
  EXPECT_EQ(empty.CountLabel()->text(), "0");
  EXPECT_EQ(empty_finishes.count(), 1);
}

TEST(UploadErrorFormTest, CancelFinishesAtOnceAndALateBatchOnlyReachesTheErrorBook) {
  FakeLessonCalls service;
  const std::u16string first = PictureFile("first.jpeg");
  UploadErrorFormEx form(88, {Page(1, first), Address(2, "https://a/2.png")});
  DialogSpy spy(&form);
  form.Start();
  // At this point page 1 is on its way and address 2 still waits behind it.
  form.CancelButton()->click();
  EXPECT_TRUE(form.IsCancelled());
  EXPECT_EQ(spy.finishes.count(), 1);

  Finish(service, {Uploaded(first, "https://q/1.jpeg")});
  // The picture was uploaded before the cancel could stop it, so its question still gets the
  // address in the error book. The lesson hears nothing of it, address 2 stays unsent and no
  // second finish comes.
  ASSERT_EQ(service.error_book_posts.size(), 1u);
  EXPECT_EQ(static_cast<int>(spy.addresses.size()), 0);
  EXPECT_EQ(spy.finishes.count(), 1);
  // A cancelled dialog cannot be started again; address 2 would show up here if it could.
  form.Start();
  EXPECT_EQ(static_cast<int>(spy.addresses.size()), 0);
}

TEST(UploadErrorFormTest, AFailedBatchIsSkippedAndItsPicturesStillMatchWhenTheyArrive) {
  FakeLessonCalls service;
  const std::u16string first = PictureFile("first.jpeg");
  const std::u16string third = PictureFile("third.jpeg");
  UploadErrorFormEx form(88, {Page(1, first), Address(2, "https://a/2.png"), Page(3, third)});
  DialogSpy spy(&form);
  form.Start();
  // The whole batch fails without results. In the same call the dialog moves on, passes address 2
  // and sends page 3 as a second batch, which is the last and so brings the finish.
  FakeLessonCalls::Answer(service.uploader.on_api_fail, u"token refused");
  ASSERT_EQ(static_cast<int>(spy.addresses.size()), 1);
  ASSERT_EQ(service.upload_batches.size(), 2u);
  EXPECT_EQ(spy.finishes.count(), 1);

  // The stalled picture goes first when the next batch restarts the chain.
  Finish(service, {Uploaded(first, "https://q/1.jpeg"), Uploaded(third, "https://q/3.jpeg")});
  ASSERT_EQ(service.error_book_posts.size(), 1u);
  // Page 1 belonged to the failed batch, yet its result is matched by file path to question 1, and
  // both go out in one post.
  EXPECT_EQ(Entries(service.error_book_posts[0].second),
            (std::vector<std::pair<int64_t, std::string>>{{1, "https://q/1.jpeg"},
                                                          {3, "https://q/3.jpeg"}}));
}

}  // namespace
