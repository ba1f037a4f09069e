/*
 * Covers the text, system, call and error book bubbles: their sizes follow the measured text,
 * markup in a message stays literal, and clicks reach the right receiver. Names come from the user
 * cache, which the fixture replaces so that a test can answer in any order or after the bubble is
 * gone. Calls and opened students are heard through listeners on the IM user context. Those are
 * added once per process and write to static lists, so tests clear a list before they use it.
 */
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "foundation/literal_text.h"
#include "foundation/widgets/text_measure.h"
#include "im/model/im_user_context.h"
#include "im/ui/bubble/contents/bubble_look.h"
#include "im/ui/bubble/contents/callout_bubble_form.h"
#include "im/ui/bubble/contents/chat_room_rich_text_bubble_form.h"
#include "im/ui/bubble/contents/error_book_tip_bubble_form.h"
#include "im/ui/bubble/contents/rich_text_bubble_form.h"
#include "im/ui/bubble/contents/system_bubble_form.h"
#include "im/ui/input/tip_template_form.h"
#include "ui_kit/window_registry.h"
#include "tests/im_ui/bubble_content_fixtures.h"

namespace {

RichTextBubbleInfo TextRecord(const std::string& text, int direction = kBubbleReceived) {
  RichTextBubbleInfo info;
  info.SetText(text);
  info.SetDirection(direction);
  return info;
}

// What the label shows, as text: markup in the message must come out as typed.
QString ShownText(const QLabel* label) {
  QTextDocument document;
  // Reading the label's rich text back as a document turns escaped markup into the typed
  // characters, while unescaped markup would vanish into formatting. The breaks that the form puts
  // into long runs are then taken out.
  document.setHtml(label->text());
  return WithoutRunBreaks(document.toPlainText());
}

TEST(RichTextBubbleTest, AVeryShortTextGetsTheSmallestBubble) {
  RichTextBubbleForm form(TextRecord("a"));
  // 24x20 is the smallest label. The bubble adds 24 in each direction, which gives 48x44.
  EXPECT_EQ(form.TextLabel()->size(), QSize(24, 20));
  EXPECT_EQ(form.size(), QSize(48, 44));
  EXPECT_EQ(form.objectName(), "wid_message_bubble_peer");
  EXPECT_EQ(RichTextBubbleForm(TextRecord("a", kBubbleOwn)).objectName(),
            "wid_message_bubble_self");
}

// The bubble is as tall as the wrapped text, however long the text is.
TEST(RichTextBubbleTest, TheBubbleHoldsTheWholeWrappedText) {
  struct Case {
    const char* name;
    std::string text;
  };
  const Case cases[] = {
      {"one line", "hello"},
      {"two lines", "first line\nsecond line"},
      {"wraps", std::string(40, 'w') + " " + std::string(40, 'x') + " " + std::string(40, 'y')},
      {"long chinese",
       [] {
         std::string text;
         for (int i = 0; i < 200; ++i) {
           text += "汉字";
         }
         return text;
       }()},
      {"huge", std::string(20000, 'z')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RichTextBubbleInfo info = TextRecord(c.text);
    RichTextBubbleForm form(info);
    const QLabel* label = form.TextLabel();
    // The label may be wider than the record's measure but not narrower, and never below 24.
    EXPECT_GE(label->width(), std::max(info.GetWidth(), 24));
    // heightForWidth is what the wrapped text needs at this width; a lower label would cut off its
    // last lines.
    EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    EXPECT_EQ(form.size(), label->size() + QSize(24, 24));
    EXPECT_LE(label->width(), 260);
  }
  RichTextBubbleForm long_form(TextRecord(std::string(2000, 'z')));
  // The 2000 letters have no space to wrap at, yet the label stops at its limit of 260, and 260 +
  // 24 = 284.
  EXPECT_EQ(long_form.width(), 284);
  EXPECT_GT(long_form.height(), 46 * 4);
}

TEST(BreakLongRunsTest, LongRunsGetBreaksAndMarkupStaysWhole) {
  // A zero-width space: the line may wrap there, but nothing is drawn.
  const QString b(QChar(0x200B));
  struct Case {
    QString text;
    bool html;
    QString broken;
  };
  // A break follows every 16 characters of a run, so 20 letters split into 16 and 4. In HTML an
  // entity counts as one: 15 letters and "&amp;" make 16, and the break comes before "b". As plain
  // text the "&" alone is the sixteenth. A tag starts the count again, so 15 letters on each side
  // of "<br />" get no break. A "<" that is never closed is ordinary text: "a<unclosed" is 10
  // characters and 6 more fill the run.
  const Case cases[] = {
      {"short words stay", true, "short words stay"},
      {QString(20, 'a'), false, QString(16, 'a') + b + QString(4, 'a')},
      {"<img src=\"res/emoji/a_very_long_file_name.png\"/>", true,
       "<img src=\"res/emoji/a_very_long_file_name.png\"/>"},
      {QString(15, 'a') + "&amp;" + "b", true, QString(15, 'a') + "&amp;" + b + "b"},
      {QString(15, 'a') + "&amp;" + "b", false, QString(15, 'a') + "&" + b + "amp;b"},
      {QString(15, 'a') + "<br />" + QString(15, 'a'), true,
       QString(15, 'a') + "<br />" + QString(15, 'a')},
      {"a<unclosed" + QString(10, 'x'), true, "a<unclosed" + QString(6, 'x') + b + QString(4, 'x')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BreakLongRuns(c.text, c.html), c.broken) << c.text.toStdString();
    // Taking the breaks out must give back exactly the input, or the shown text could not be
    // compared with the message.
    EXPECT_EQ(WithoutRunBreaks(BreakLongRuns(c.text, c.html)), c.text);
  }
  // A surrogate pair is never split.
  const QString emoji = QString::fromUtf8("😀").repeated(12);
  EXPECT_EQ(WithoutRunBreaks(BreakLongRuns(emoji, false)), emoji);
  // Each emoji is two UTF-16 units, so a part of odd length would mean a break inside a pair.
  for (const QString& part : BreakLongRuns(emoji, false).split(b)) {
    EXPECT_EQ(part.size() % 2, 0);
  }
}

// An emoji's picture is wider than the record's measure allows for; a short text
// with one must still stay on one line.
TEST(RichTextBubbleTest, AShortTextWithAnEmojiStaysOnOneLine) {
  RichTextBubbleInfo info = TextRecord("老师好[微笑]");
  // Makes sure that the bracketed code is known as an emoji. Otherwise the rest would only measure
  // plain text.
  ASSERT_EQ(info.GetEmojiCount(), 1);
  RichTextBubbleForm form(info);
  // A label with the same font and content but no word wrap: its size hint is the size of the text
  // on one line. The bubble's label must be at least as wide and exactly as high, with 20 as the
  // lower limit.
  QLabel unwrapped;
  unwrapped.setFont(form.TextLabel()->font());
  unwrapped.setText(form.TextLabel()->text());
  EXPECT_GE(form.TextLabel()->width(), unwrapped.sizeHint().width());
  EXPECT_EQ(form.TextLabel()->height(), std::max(unwrapped.sizeHint().height(), 20));
}

// How far below the middle of the text's ink the middle of the emoji's picture
// lies in a label that shows a text followed by one emoji (negative: above).
double EmojiBelowText(QLabel* label) {
  QImage drawn(label->size(), QImage::Format_RGB32);
  drawn.fill(Qt::white);
  // Without the window background flag the white fill stays behind the ink. White has no
  // saturation and full value, so it matches neither of the two colour tests below.
  label->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
  // The emoji is the coloured ink, the text the dark grey ink left of it.
  int emoji_left = drawn.width();
  int emoji_top = drawn.height();
  // Starting at -1, below any row, lets the checks at the end notice that no ink was found.
  int emoji_bottom = -1;
  for (int y = 0; y < drawn.height(); ++y) {
    for (int x = 0; x < drawn.width(); ++x) {
      const QColor colour(drawn.pixel(x, y));
      if (colour.saturation() > 80 && colour.value() > 80) {
        emoji_left = std::min(emoji_left, x);
        emoji_top = std::min(emoji_top, y);
        emoji_bottom = std::max(emoji_bottom, y);
      }
    }
  }
  int text_top = drawn.height();
  int text_bottom = -1;
  for (int y = 0; y < drawn.height(); ++y) {
    // Only the columns left of the emoji are searched, so dark pixels inside the picture don't
    // count as text.
    for (int x = 0; x < emoji_left; ++x) {
      const QColor colour(drawn.pixel(x, y));
      if (colour.value() < 128 && colour.saturation() < 60) {
        text_top = std::min(text_top, y);
        text_bottom = std::max(text_bottom, y);
      }
    }
  }
  EXPECT_GE(emoji_bottom, 0) << "no emoji drawn";
  EXPECT_GE(text_bottom, 0) << "no text drawn";
  // Dividing by 2.0 keeps half pixels. An emoji in rows 2 to 21 and text in rows 6 to 17 both have
  // their middle at 11.5, which gives 0.
  return (emoji_top + emoji_bottom) / 2.0 - (text_top + text_bottom) / 2.0;
}

// Text and emoji share the middle of their line, in one-to-one and in class chats.
TEST(RichTextBubbleTest, TextBesideAnEmojiSitsOnTheEmojisMiddleNotBelowIt) {
  const RichTextBubbleInfo info = TextRecord("老师好[微笑]");
  ASSERT_EQ(info.GetEmojiCount(), 1);
  RichTextBubbleForm chat(info);
  ChatRoomRichTextBubbleForm class_chat(info);
  // The class chat's bubble is as wide as the record's measure, which leaves too
  // little room for the picture: it gets the width of one line here.
  class_chat.GetTextLabel()->setFixedSize(class_chat.GetTextLabel()->sizeHint().width() + 20,
                                          chat.TextLabel()->height());
  for (QLabel* label : {chat.TextLabel(), class_chat.GetTextLabel()}) {
    // The absolute value limits the offset both ways: text more than 4 pixels too high fails just
    // like text too low.
    EXPECT_LE(std::abs(EmojiBelowText(label)), 4.0) << label->text().toStdString();
  }
}

TEST(RichTextBubbleTest, NarrowTextsAreCentredWideOnesLeftAligned) {
  struct Case {
    int width;
    Qt::Alignment alignment;
  };
  // The two rows sit on both sides of the limit: 114 is still centred, 115 is left-aligned. The
  // 200 letters fill whatever width is allowed, so the maximum width alone sets the label's width.
  for (const Case& c :
       {Case{114, Qt::AlignHCenter | Qt::AlignTop}, Case{115, Qt::AlignLeft | Qt::AlignTop}}) {
    RichTextBubbleInfo info = TextRecord(std::string(200, 'm'));
    info.SetMaxWidth(c.width);
    RichTextBubbleForm form(info);
    EXPECT_EQ(form.TextLabel()->width(), c.width);
    EXPECT_EQ(form.TextLabel()->alignment(), c.alignment) << c.width;
  }
}

TEST(RichTextBubbleTest, MarkupInAMessageIsShownAsTyped) {
  // The third text has both a bare "&" and a written "&amp;". Both must come back as typed, so the
  // escaping has to cover the ampersand itself and not only the angle brackets.
  const char* texts[] = {"<b>bold</b>", "<img src=\"file:///etc/passwd\">", "a & b &amp; c",
                         "<a href='https://evil'>x</a>", "<script>alert(1)</script>"};
  for (const char* text : texts) {
    RichTextBubbleForm form(TextRecord(text));
    EXPECT_EQ(ShownText(form.TextLabel()), QString::fromUtf8(text)) << text;
  }
}

TEST(RichTextBubbleTest, CopyTakesTheSelectionOrElseTheWholeMessage) {
  RichTextBubbleForm form(TextRecord("copy me [微笑] please"));
  form.SlotCopy(false);
  // With nothing selected the message's own text is copied, so the emoji comes out as its typed
  // code and not as a picture.
  EXPECT_EQ(QApplication::clipboard()->text(), "copy me [微笑] please");
  form.TextLabel()->setSelection(0, 4);
  form.SlotCopy(false);
  EXPECT_EQ(QApplication::clipboard()->text(), "copy");
}

TEST(RichTextBubbleTest, TheCopyMenuIsMadeOnceAndReused) {
  RichTextBubbleForm form(TextRecord("menu"));
  form.SlotMenuRequest(QPoint(1, 1));
  QWidget* menu = nullptr;
  // The menu is looked for among the visible top-level widgets by its class name.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible() && widget->inherits("MyMenu")) {
      menu = widget;
    }
  }
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->pos(), form.TextLabel()->mapToGlobal(QPoint(1, 1)));
  // Hidden first, so that being visible after the second request proves that the same menu was
  // shown again. A newly made menu would leave this one hidden.
  menu->hide();
  form.SlotMenuRequest(QPoint(3, 2));
  EXPECT_TRUE(menu->isVisible());
  EXPECT_EQ(menu->pos(), form.TextLabel()->mapToGlobal(QPoint(3, 2)));
  menu->hide();
}

SystemBubbleInfo SystemRecord(std::vector<std::string> accounts, const std::u16string& text) {
  SystemBubbleInfo info;
  info.SetText(text);
  info.SetAccounts(accounts);
  info.SetDirection(kBubbleCentred);
  return info;
}

TEST(SystemBubbleTest, NamesComeBeforeTheTextInTheOrderTheyArrive) {
  struct Case {
    std::vector<std::string> accounts;
    std::vector<size_t> answer_order;
    QString shown;
  };
  // Names stand in the order of the answers, not of the accounts: answers 1, 0, 2 give name1,
  // name0, name2. The separator after a name stays until the last answer is in, so with one of
  // three answered the line reads "name1、" and then the text. Without accounts nothing is asked.
  const Case cases[] = {
      {{}, {}, "加入了群聊"},
      {{"a1"}, {0}, "name0加入了群聊"},
      {{"a1", "a2", "a3"}, {1, 0, 2}, "name1、name0、name2加入了群聊"},
      {{"a1", "a2", "a3"}, {1}, "name1、加入了群聊"},
  };
  for (const Case& c : cases) {
    // The cache must be in place before the form is made, because the constructor already asks for
    // the names.
    ContentUserCache cache;
    SystemBubbleForm form(SystemRecord(c.accounts, u"加入了群聊"));
    ASSERT_EQ(cache.questions.size(), c.accounts.size());
    for (size_t index : c.answer_order) {
      cache.Answer(index, u"name" + QString::number(index).toStdU16String());
    }
    EXPECT_EQ(form.TextLabel()->text(), c.shown);
    EXPECT_EQ(form.size(), QSize(480, 20));
    EXPECT_EQ(form.TextLabel()->objectName(), "lb_text_102");
  }
}

TEST(SystemBubbleTest, NamesWithMarkupStayPlainAndLongLinesAreElided) {
  ContentUserCache cache;
  SystemBubbleForm form(SystemRecord({"a1"}, u"退出群"));
  cache.Answer(0, u"<b>bad</b>");
  EXPECT_EQ(form.TextLabel()->textFormat(), Qt::PlainText);
  EXPECT_EQ(form.TextLabel()->text(), "<b>bad</b>退出群");

  SystemBubbleForm crowded(SystemRecord(std::vector<std::string>(300, "a"), u"加入了群聊"));
  // Question 0 belongs to the first bubble, so the 300 questions of the crowded one have the
  // indexes 1 to 300.
  for (size_t i = 1; i <= 300; ++i) {
    cache.Answer(i, u"someone with a long name");
  }
  EXPECT_TRUE(crowded.TextLabel()->text().endsWith(QChar(0x2026)));
  EXPECT_LE(crowded.TextLabel()->fontMetrics().horizontalAdvance(crowded.TextLabel()->text()), 480);
}

// The label is taken out of the bubble first, so that it outlives it: a late
// answer that still reached the gone bubble would write the name into it.
TEST(SystemBubbleTest, AnAnswerAfterTheBubbleIsGoneDoesNothing) {
  ContentUserCache cache;
  auto form = std::make_unique<SystemBubbleForm>(SystemRecord({"a1"}, u"退出群"));
  ASSERT_EQ(cache.questions.size(), 1u);
  EXPECT_EQ(cache.questions[0].first, "a1");
  std::unique_ptr<QLabel> label(form->TextLabel());
  // Has to come before the bubble is destroyed: a label that still had its parent would be deleted
  // with it and then once more by the unique_ptr.
  label->setParent(nullptr);
  form.reset();
  cache.Answer(0, u"late");
  EXPECT_EQ(label->text(), "退出群");
}

CalloutBubbleInfo CallRecord(const std::u16string& text) {
  CalloutBubbleInfo info;
  info.SetText(text);
  info.SetSessionId("peer_1");
  return info;
}

TEST(CalloutBubbleTest, TheBubbleFitsTheWiderOfTheRecordAndTheCallAgainText) {
  // Text widths depend on the fonts present, so the expected ones are measured here and not
  // written as numbers.
  const QFontMetrics metrics(InterfaceFont(13, false));
  const int call_again = metrics.horizontalAdvance(QStringLiteral("点击重新呼叫"));
  const std::u16string long_text = u"通话时长 00:12:34，这一行比重新呼叫长得多";
  struct Case {
    std::u16string text;
    int width;
  };
  // The width is the wider of the two texts plus 46. The short record leaves the call-again text
  // to decide, the long one decides itself, and markup is measured with its tags, as it is shown.
  const Case cases[] = {
      {u"未接", call_again + 46},
      {long_text, metrics.horizontalAdvance(QString::fromStdU16String(long_text)) + 46},
      {u"<b>unknown flag</b>",
       std::max(call_again, metrics.horizontalAdvance("<b>unknown flag</b>")) + 46},
  };
  for (const Case& c : cases) {
    CalloutBubbleForm form(CallRecord(c.text));
    EXPECT_EQ(form.size(), QSize(c.width, 44));
    EXPECT_EQ(form.TextLabel()->text(), QString::fromStdU16String(c.text));
    EXPECT_EQ(form.TextLabel()->textFormat(), Qt::PlainText);
  }
}

TEST(CalloutBubbleTest, HoverShowsTheCallAgainTextAndLeavingRestoresTheRecord) {
  CalloutBubbleForm form(CallRecord(u"已取消"));
  const QSize size = form.size();
  // The second round shows that leaving restores the record fully and that hovering works again
  // afterwards.
  for (int round = 0; round < 2; ++round) {
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&form, &enter);
    EXPECT_EQ(form.TextLabel()->text(), QObject::tr("BUBBLE_FORM_LB_RTS_"));
    EXPECT_EQ(form.TextLabel()->objectName(), "lb_message_call_hover");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&form, &leave);
    EXPECT_EQ(form.TextLabel()->text(), "已取消");
    EXPECT_EQ(form.TextLabel()->objectName(), "lb_message_call_normal");
    // The bubble was made wide enough for both texts, so swapping them must not change its size.
    EXPECT_EQ(form.size(), size);
  }
  // tr returns the key itself when no translation is loaded, and the comparison in the loop would
  // not notice that.
  EXPECT_NE(QObject::tr("BUBBLE_FORM_LB_RTS_"), "BUBBLE_FORM_LB_RTS_");
}

// Calls reach the IM user context's call listeners through the chat controller.
struct CallsHeard {
  static std::vector<std::pair<std::string, bool>>& List() {
    static std::vector<std::pair<std::string, bool>> calls;
    // Initialised on the first call only, so the listener is added once however often List is
    // called. The list is static too and stays valid for as long as the listener may write to it.
    static const bool kListening = [] {
      ImUserListener listener;
      listener.OnStartCall = [](MemberInfo peer, bool audition) {
        calls.emplace_back(peer.GetAccid(), audition);
      };
      ImUserContext::GetInstance()->AddListener(listener);
      return true;
    }();
    (void)kListening;
    return calls;
  }
};

TEST(CalloutBubbleTest, ALeftClickCallsThePeerBackAndARightClickDoesNothing) {
  // On its first use this also adds the listener, so it has to come before the click.
  CallsHeard::List().clear();
  ContentUserCache cache;
  CalloutBubbleForm form(CallRecord(u"未接"));
  PressMouse(&form, Qt::RightButton);
  EXPECT_TRUE(cache.questions.empty());
  PressMouse(&form, Qt::LeftButton);
  ASSERT_EQ(cache.questions.size(), 1u);
  EXPECT_EQ(cache.questions[0].first, "peer_1");
  // The click has only asked for the peer. The call starts when the cache answers, and is heard
  // with the second value false.
  cache.Answer(0, u"peer");
  ASSERT_EQ(CallsHeard::List().size(), 1u);
  EXPECT_EQ(CallsHeard::List()[0], std::make_pair(std::string("peer_1"), false));
}

ErrorBookBubbleInfo Reminder(const std::u16string& text, int action) {
  ErrorBookBubbleInfo info;
  info.SetText(text);
  // This value decides the text of the button and what a click on it does;
  // TheActionTypeChoosesTheButton goes through the cases.
  info.content_type = action;
  info.SetSenderAccid("student_7");
  info.SetDirection(kBubbleCentred);
  return info;
}

// A fixed 46-pixel bubble cut long reminders off; the bubble now follows the text.
TEST(ErrorBookTipBubbleTest, TheBubbleGrowsWithTheReminderText) {
  std::u16string long_text;
  for (int i = 0; i < 60; ++i) {
    long_text += u"错题本提醒";
  }
  struct Case {
    const char* name;
    std::u16string text;
  };
  // The 400 letters without a space fit only if breaks are put in, and for that reason the text is
  // compared with them removed.
  const Case cases[] = {{"short", u"该学生有新的错题"},
                        {"long", long_text},
                        {"markup", u"<b>x</b><img src='a.png'>"},
                        {"one long word", std::u16string(400, u'w')},
                        {"lines", u"one\ntwo\nthree\nfour"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ErrorBookTipBubbleForm form(Reminder(c.text, 1));
    const QLabel* label = form.TextLabel();
    EXPECT_EQ(WithoutRunBreaks(label->text()), QString::fromStdU16String(c.text));
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    // The label's width is fixed at 210, so a longer text can only add height. The bubble is 16
    // higher than its label.
    EXPECT_EQ(label->width(), 210);
    EXPECT_GE(label->height(), label->heightForWidth(210));
    EXPECT_EQ(form.height(), label->height() + 16);
  }
  ErrorBookTipBubbleForm long_form(Reminder(long_text, 1));
  EXPECT_GT(long_form.height(), 46 * 3);
}

TEST(ErrorBookTipBubbleTest, TheActionTypeChoosesTheButton) {
  struct Case {
    int action;
    QString text;
    int cache_questions;
    int opened;
  };
  // Action 1 asks the cache for the student, and action 2 calls the template opener. Other values,
  // here 0 and 99, get the general text and a click that does neither.
  const Case cases[] = {{1, GetLiteralText("im_click_checkout"), 1, 0},
                        {2, GetLiteralText("im_checkout_immidiately"), 0, 1},
                        {0, "点击查看>>", 0, 0},
                        {99, "点击查看>>", 0, 0}};
  for (const Case& c : cases) {
    ContentUserCache cache;
    std::vector<std::string> opened;
    // The opener is set for the whole class and refers to the local list, so it must be put back
    // before the list goes out of scope at the end of the round.
    ErrorBookTipBubbleForm::SetTemplateOpener(
        [&opened](const std::string& accid) { opened.push_back(accid); });
    ErrorBookTipBubbleForm form(Reminder(u"提醒", c.action));
    EXPECT_EQ(form.CheckButton()->text(), c.text) << c.action;
    form.CheckButton()->click();
    EXPECT_EQ(static_cast<int>(cache.questions.size()), c.cache_questions) << c.action;
    EXPECT_EQ(static_cast<int>(opened.size()), c.opened) << c.action;
    if (!opened.empty()) {
      EXPECT_EQ(opened[0], "student_7");
    }
    ErrorBookTipBubbleForm::SetTemplateOpener(ShowTipTemplateForm);
  }
  // If the look-up gave back its key, the comparison of button texts above would pass without a
  // real text; this rules that out.
  EXPECT_NE(GetLiteralText("im_click_checkout"), "im_click_checkout");
}

TEST(ErrorBookTipBubbleTest, RemindingTwiceRaisesTheOneReminderWindow) {
  ContentUserCache cache;
  ErrorBookTipBubbleForm form(Reminder(u"提醒", 2));
  // Both clicks go to the regular opener. The second must find the window of the first, so the
  // registry lists one window and not two.
  form.CheckButton()->click();
  form.CheckButton()->click();
  const QList<BaseWindow*> windows =
      WindowRegistry::GetInstance().GetWindowsByClassName(TipTemplateForm::kClassName);
  ASSERT_EQ(windows.size(), 1);
  EXPECT_TRUE(windows[0]->isVisible());
  for (BaseWindow* window : windows) {
    window->close();
  }
  // A deferred deletion would otherwise wait for an event loop, and the window could still be
  // registered in a later test.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Works like CallsHeard, with one listener added on first use, but records the user id and the
// name under which a student is to be shown.
struct ShowStudentHeard {
  static std::vector<std::pair<int64_t, std::u16string>>& List() {
    static std::vector<std::pair<int64_t, std::u16string>> shown;
    static const bool kListening = [] {
      ImUserListener listener;
      listener.OnShowStudent = [](int64_t user_id, std::u16string name) {
        shown.emplace_back(user_id, name);
      };
      ImUserContext::GetInstance()->AddListener(listener);
      return true;
    }();
    (void)kListening;
    return shown;
  }
};

TEST(ErrorBookTipBubbleTest, CheckingOpensTheStudentUnderTheRemarkNameWhenThereIsOne) {
  struct Case {
    std::u16string remark;
    std::u16string shown;
  };
  // The remark name wins when there is one: with an empty remark the member's name is passed on,
  // otherwise the remark. The id is handed through unchanged.
  for (const Case& c : {Case{u"", u"小明"}, Case{u"数学小明", u"数学小明"}}) {
    ShowStudentHeard::List().clear();
    ContentUserCache cache;
    ErrorBookTipBubbleForm form(Reminder(u"提醒", 1));
    form.SlotCheck();
    ASSERT_EQ(cache.questions.size(), 1u);
    EXPECT_EQ(cache.questions[0].first, "student_7");
    cache.Answer(0, u"小明", c.remark, 2001);
    ASSERT_EQ(ShowStudentHeard::List().size(), 1u);
    EXPECT_EQ(ShowStudentHeard::List()[0], std::make_pair(int64_t{2001}, c.shown));
  }
}

TEST(ErrorBookTipBubbleTest, AnAnswerAfterTheBubbleIsGoneOpensNothing) {
  // The call also makes sure that the listener exists; without it the empty list at the end would
  // prove nothing.
  ShowStudentHeard::List().clear();
  ContentUserCache cache;
  auto form = std::make_unique<ErrorBookTipBubbleForm>(Reminder(u"提醒", 1));
  form->SlotCheck();
  form.reset();
  // The cache still holds the question and its callback after the bubble is destroyed. Answering
  // must neither touch the bubble nor show a student.
  cache.Answer(0, u"小明");
  EXPECT_TRUE(ShowStudentHeard::List().empty());
}

}  // namespace
