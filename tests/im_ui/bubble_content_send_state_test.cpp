/*
 * Puts seven kinds of bubble content through the same send states and reads the toast after each.
 * A table gives a factory and the expected failure text for each kind, and one loop runs them all.
 * States 2 and 3 are failures with a toast of three seconds, and the other tested states show
 * nothing. The error book bubble stays silent throughout.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "im/ui/bubble/contents/audio_bubble_form.h"
#include "im/ui/bubble/contents/callout_bubble_form.h"
#include "im/ui/bubble/contents/error_book_tip_bubble_form.h"
#include "im/ui/bubble/contents/file_bubble_form.h"
#include "im/ui/bubble/contents/image_bubble_form.h"
#include "im/ui/bubble/contents/rich_text_bubble_form.h"
#include "im/ui/bubble/contents/system_bubble_form.h"
#include "tests/im_ui/bubble_content_fixtures.h"

namespace {

constexpr char kFailed[] = "发送失败";
constexpr char kFileFailed[] = "文件发送失败";
constexpr char kNotInTeam[] = "您已退出该群或该群已解散，无法发送消息";

struct Content {
  const char* name;
  // A factory instead of a finished form, so that each bubble is made only when its row runs.
  std::function<std::unique_ptr<BaseBubbleForm>()> make;
  // The text for state 2. It is null in the silent row, where it is not read.
  const char* failed_toast;
  bool silent;
};

std::vector<Content> Contents() {
  return {
      {"text", [] { return std::make_unique<RichTextBubbleForm>(RichTextBubbleInfo()); }, kFailed,
       false},
      {"image", [] { return std::make_unique<ImageBubbleForm>(ImageBubbleInfo()); }, kFailed,
       false},
      {"system", [] { return std::make_unique<SystemBubbleForm>(SystemBubbleInfo()); }, kFailed,
       false},
      {"call record", [] { return std::make_unique<CalloutBubbleForm>(CalloutBubbleInfo()); },
       kFailed, false},
      {"voice", [] { return std::make_unique<AudioBubbleForm>(AudioBubbleInfo()); }, kFailed,
       false},
      {"file", [] { return std::make_unique<FileBubbleForm>(FileBubbleInfo()); }, kFileFailed,
       false},
      {"error book", [] { return std::make_unique<ErrorBookTipBubbleForm>(ErrorBookBubbleInfo()); },
       nullptr, true},
  };
}

TEST(BubbleSendStateTest, FailuresShowTheirToastForThreeSecondsAndOtherStatesNothing) {
  for (const Content& content : Contents()) {
    SCOPED_TRACE(content.name);
    std::unique_ptr<BaseBubbleForm> form = content.make();
    // -1 and 4 stand for values next to the known range. Each round makes a new ToastWatch, so a
    // toast from one state can't be taken for that of the next.
    for (int state : {0, 1, 4, -1}) {
      ToastWatch toast;
      form->SetSendState(state);
      EXPECT_EQ(toast.Text(), ToastWatch::kNothing) << state;
    }
    struct Expected {
      int state;
      const char* toast;
    };
    // State 2 has a text of its own for files, while state 3 shows the same text in every kind
    // that is not silent.
    for (const Expected& expected : {Expected{2, content.failed_toast}, Expected{3, kNotInTeam}}) {
      ToastWatch toast;
      form->SetSendState(expected.state);
      if (content.silent) {
        EXPECT_EQ(toast.Text(), ToastWatch::kNothing);
      } else {
        EXPECT_EQ(toast.Text(), QString::fromUtf8(expected.toast)) << expected.state;
        EXPECT_EQ(toast.Seconds(), 3);
      }
    }
  }
}

}  // namespace
