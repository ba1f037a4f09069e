/*
 * Checks the helpers behind the session view: time texts, weekday names, the five-minute gap, JSON
 * parsing and the preparation of pictures for upload. The time tests pass in the current time, so
 * they do not depend on the clock, though their dates are built in the local zone. The picture
 * test writes real files to a temporary directory, converts them and reads the results back from
 * disk.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include "foundation/string_util.h"
#include "foundation/time_value.h"
#include "im/service/manager/session_util.h"

namespace {

using nim_comp::FormatMessageTime;

// Seconds since 1970 of a local (Asia/Shanghai) date and time.
int64_t LocalSeconds(int year, int month, int day, int hour, int minute) {
  return TimeValue::FromDateTime(true, year, month, day, hour, minute, 0, 0).ToTimeT();
}

// One message time seen from one moment. The long form is what FormatMessageTime gives with its
// second argument false, the short form with true.
struct TimeCase {
  const char* what;
  int64_t message_seconds;
  int64_t now_seconds;
  std::u16string long_form;
  std::u16string short_form;
};

// 2018-03-15 is a Thursday.
const int64_t kThursday = LocalSeconds(2018, 3, 15, 10, 0);
// The Monday after kThursday. It lets the same message of 12 March be seen from its own week and
// from the next.
const int64_t kNextMonday = LocalSeconds(2018, 3, 19, 10, 0);

// Weeks run from Monday to Sunday. Seen from Thursday 15 March, Monday the 12th is shown by its
// weekday, while Sunday the 11th belongs to the week before and gets a date. A day after the
// current one gets a date too. The long form adds the year only when it differs from the current
// one, whereas a short date includes it in both cases.
TEST(FormatMessageTimeTest, DayAndTimeTextsAgainstTheInjectedNow) {
  const TimeCase cases[] = {
      {"today before noon", LocalSeconds(2018, 3, 15, 9, 5), kThursday, u"今天 09:05", u"09:05"},
      {"today at noon", LocalSeconds(2018, 3, 15, 12, 30), kThursday, u"今天 12:30", u"今天"},
      {"today just before noon", LocalSeconds(2018, 3, 15, 11, 59), kThursday, u"今天 11:59",
       u"11:59"},
      {"today after noon", LocalSeconds(2018, 3, 15, 13, 0), kThursday, u"今天 13:00", u"13:00"},
      {"yesterday", LocalSeconds(2018, 3, 14, 18, 30), kThursday, u"昨天 18:30", u"昨天"},
      {"the day before", LocalSeconds(2018, 3, 13, 8, 0), kThursday, u"前天 08:00", u"前天"},
      {"monday of this week", LocalSeconds(2018, 3, 12, 8, 0), kThursday, u"星期一 08:00",
       u"星期一"},
      {"monday of last week", LocalSeconds(2018, 3, 12, 8, 0), kNextMonday, u"03月12日 08:00",
       u"2018/03/12"},
      {"last sunday counts as the week's end", LocalSeconds(2018, 3, 11, 8, 0), kThursday,
       u"03月11日 08:00", u"2018/03/11"},
      {"a later day", LocalSeconds(2018, 3, 16, 8, 0), kThursday, u"03月16日 08:00", u"2018/03/16"},
      {"last year", LocalSeconds(2017, 12, 31, 20, 15), kThursday, u"2017年12月31日 20:15",
       u"2017/12/31"},
      {"this year", LocalSeconds(2018, 1, 5, 7, 45), kThursday, u"01月05日 07:45", u"2018/01/05"},
      {"local midnight, not UTC", LocalSeconds(2018, 3, 15, 0, 30), kThursday, u"今天 00:30",
       u"00:30"},
  };
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The message time goes in as milliseconds but the current time as seconds, so only the first
    // is multiplied.
    const int64_t ms = c.message_seconds * 1000;
    EXPECT_EQ(UTF16ToUTF8(FormatMessageTime(ms, false, c.now_seconds)), UTF16ToUTF8(c.long_form));
    EXPECT_EQ(UTF16ToUTF8(FormatMessageTime(ms, true, c.now_seconds)), UTF16ToUTF8(c.short_form));
  }
}

// Zero would be a printable moment, 08:00 on 1 January 1970 in Shanghai, but it is treated like a
// negative time and gives empty text in both forms.
TEST(FormatMessageTimeTest, NoTextAtOrBefore1970) {
  for (int64_t ms : {int64_t{0}, int64_t{-1}, int64_t{-86400000}}) {
    EXPECT_TRUE(FormatMessageTime(ms, false, kThursday).empty()) << ms;
    EXPECT_TRUE(FormatMessageTime(ms, true, kThursday).empty()) << ms;
  }
}

TEST(SessionUtilTest, WeekdayNamesAndTheFiveMinuteGap) {
  EXPECT_EQ(UTF16ToUTF8(nim_comp::GetWeekdayName(1)), "星期一");
  EXPECT_EQ(UTF16ToUTF8(nim_comp::GetWeekdayName(7)), "星期日");
  // Days count from 1 for Monday to 7 for Sunday, so 0 is not another Sunday; numbers outside the
  // range give an empty name.
  for (int outside : {0, 8, -1}) {
    EXPECT_TRUE(nim_comp::GetWeekdayName(outside).empty()) << outside;
  }
  // 301000 - 1000 = 300000 ms is exactly five minutes and already counts.
  EXPECT_TRUE(nim_comp::IsTimeGapOverFiveMinutes(1000, 301000));
  EXPECT_FALSE(nim_comp::IsTimeGapOverFiveMinutes(1000, 300999));
  EXPECT_FALSE(nim_comp::IsTimeGapOverFiveMinutes(1000, 1000));
}

TEST(SessionUtilTest, ParseJsonStringTakesCommentsAndRefusesDeepNesting) {
  Json::Value value;
  EXPECT_TRUE(nim_comp::ParseJsonString("{\"id\": 2 /* kind */}", value));
  EXPECT_EQ(value["id"].asInt(), 2);
  // A hundred thousand open brackets must end in a plain false. Unlimited recursion would exhaust
  // the stack, and an exception that got out would fail the test.
  EXPECT_FALSE(nim_comp::ParseJsonString(std::string(100000, '['), value));
  EXPECT_FALSE(nim_comp::ParseJsonString("{\"id\":", value));
}

// Gives each test its own directory, which QTemporaryDir deletes with its contents when the
// fixture is destroyed. Path and Written name the same files, one as the UTF-16 text the tested
// function takes and the other as a QString for Qt's readers.
class GenerateUploadImageTest : public ::testing::Test {
protected:
  std::u16string Path(const QString& name) const { return dir_.filePath(name).toStdU16String(); }
  QString Written(const QString& name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
};

TEST_F(GenerateUploadImageTest, ScalesLargePicturesConvertsSmallOnesAndCopiesGifs) {
  ASSERT_TRUE(dir_.isValid());
  QImage wide(4000, 500, QImage::Format_RGB32);
  wide.fill(Qt::blue);
  ASSERT_TRUE(wide.save(dir_.filePath("wide.png"), "PNG"));
  QImage small(1000, 800, QImage::Format_RGB32);
  small.fill(Qt::red);
  ASSERT_TRUE(small.save(dir_.filePath("small.bmp"), "BMP"));
  // The smallest GIF: one transparent pixel.
  const QByteArray gif =
      QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
  QFile gif_file(dir_.filePath("one.gif"));
  ASSERT_TRUE(gif_file.open(QIODevice::WriteOnly));
  gif_file.write(gif);
  // Closing writes out buffered bytes; otherwise the conversion could read an incomplete file.
  gif_file.close();
  // Named like a picture but holding text, so the outcome depends on the content and not on the
  // extension.
  QFile text_file(dir_.filePath("notes.png"));
  ASSERT_TRUE(text_file.open(QIODevice::WriteOnly));
  text_file.write("not a picture");
  text_file.close();

  // The output names have no extension, so the formats read back below are recognised from the
  // files' content.
  nim_comp::GenerateUploadImage(Path("wide.png"), Path("wide_out"));
  nim_comp::GenerateUploadImage(Path("small.bmp"), Path("small_out"));
  nim_comp::GenerateUploadImage(Path("one.gif"), Path("gif_out"));
  nim_comp::GenerateUploadImage(Path("notes.png"), Path("notes_out"));

  QImageReader wide_out(Written("wide_out"));
  EXPECT_EQ(wide_out.format(), "png");
  // The width drops from 4000 to 3620 and the height follows: 500 * 3620 / 4000 = 452.5, cut to
  // 452. The format stays PNG.
  EXPECT_EQ(wide_out.size(), QSize(3620, 452));
  QImageReader small_out(Written("small_out"));
  // A picture small enough to keep its size is still re-encoded, here from BMP to JPEG.
  EXPECT_EQ(small_out.format(), "jpeg");
  EXPECT_EQ(small_out.size(), QSize(1000, 800));
  QFile gif_out(Written("gif_out"));
  ASSERT_TRUE(gif_out.open(QIODevice::ReadOnly));
  // The GIF is copied byte for byte, not decoded and written again.
  EXPECT_EQ(gif_out.readAll(), gif);
  // An input that cannot be read as a picture leaves no output file, not even an empty one.
  EXPECT_FALSE(QFile::exists(Written("notes_out")));
}

}  // namespace
