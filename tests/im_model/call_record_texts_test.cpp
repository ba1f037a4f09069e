#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTranslator>
#include <string>

#include "im/model/chat_bubble_external_parse.h"
#include "im_model_set_up.h"

namespace {

constexpr char kStudent[] = "s_lin";

struct EndCase {
  int flag;
  bool mine;
  const char16_t* text;
};

// How each call ended, in the words the chat shows, for the side that called
// (mine) and the side that was called: 2 cancelled by the caller, 3 refused,
// 5 nobody answered, 6 busy.
TEST(CallRecordTexts, NameHowTheCallEndedInTheProgramsWords) {
  QTranslator chinese;
  ASSERT_TRUE(chinese.load(QCoreApplication::applicationDirPath() + "/translations/qt_zh.qm"));
  QCoreApplication::installTranslator(&chinese);
  const EndCase cases[] = {
      {2, true, u"已取消"},  {2, false, u"已取消"},   {3, true, u"对方已拒绝"},
      {3, false, u"已拒绝"}, {5, true, u"无人接听"},  {5, false, u"未接来电"},
      {6, true, u"对方忙"},  {6, false, u"未接来电"},
  };
  for (const EndCase& c : cases) {
    const std::string attachment =
        R"({"type":4,"data":{"flag":)" + std::to_string(c.flag) + R"(,"timespan":1700000000}})";
    const CustomAttachInfo info =
        ChatBubbleExternalParse().ParseCustomAttachment(c.mine ? kMe : kStudent, attachment);
    EXPECT_EQ(info.kind, CustomAttachInfo::kCallRecord);
    EXPECT_EQ(info.text, c.text) << c.flag << (c.mine ? " mine" : " the student's");
  }
  QCoreApplication::removeTranslator(&chinese);
}

}  // namespace
