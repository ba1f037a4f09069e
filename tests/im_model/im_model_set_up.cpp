#include "im_model_set_up.h"

#include <gtest/gtest.h>

#include "im/model/emoji_table.h"
#include "im/model/im_user_context.h"
#include "tests/support/fresh_data_home.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_set_up.h"

namespace {

const bool kTables = RegisterTestSetUp(TestSetUpPhase::kBeforeTests, [] {
  EmojiTable::GetInstance()->LoadFile(
      WriteTestFile(QStringLiteral("emoji.xml"),
                    "<emoji><list><e ID=\"1\" Tag=\"[x]\" File=\"x.png\"/>"
                    "<e ID=\"2\" Tag=\"[smile]\" File=\"smile.png\"/></list></emoji>"));
  ImUserContext::GetInstance()->Init(kMe, "Vexalore");
});

}  // namespace
