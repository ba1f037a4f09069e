// Opens a one-to-one conversation of 100,000 messages (texts of one to several
// lines, call records, system lines and, after every pause, a time label) in the
// bubble list and scrolls it from the newest message to the oldest, one screen at a
// time, each screen laid out and painted. The reference is a QListView over the same
// records (a list model that reads them, no copies) with a delegate that draws what
// a row shows: the head, the bubble, the text wrapped at the bubble's width, call
// records, system lines and time labels. Prints per case the time to open, the time
// per scrolled screen (median, p99), the peak number of row widgets, and the ratio of
// the per-screen medians over the rounds (goal: at most 2x). Checks once before
// timing that the rows follow the view and the oldest message is shown at the top.
// Memory is measured apart, each case in a fresh process of this program (--memory),
// so that no heap freed by an earlier case is reused: the records the conversation is
// made of (the IM model's, in the program) are counted with the case that shows them;
// it prints the memory per message of both cases (over a 100-message case, per extra
// message; goal for the list: at most 0.8 KB), the records' part of it, and the part
// that scrolling through them added to opening them.
// --messages N sets the conversation's length, --repeats R the rounds; --short is the
// quick run for CI (2,000 messages, one round, no goals).
#include <QAbstractListModel>
#include <QApplication>
#include <QListView>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/fresh_process.h"
#include "bench/list_run.h"
#include "bench/spread.h"
#include "foundation/widgets/text_measure.h"
#include "im/model/callout_bubble_info.h"
#include "im/model/im_user_context.h"
#include "im/model/rich_text_bubble_info.h"
#include "im/model/system_bubble_info.h"
#include "im/service/manager/session_util.h"
#include "im/ui/bubble/base_chat_bubble.h"
#include "im/ui/list/p2p_bubble_list_form.h"

namespace {

using Clock = std::chrono::steady_clock;
using Records = std::vector<std::unique_ptr<BaseBubbleInfo>>;

constexpr int kMessages = 100000;
constexpr int kShortMessages = 2000;
constexpr int kBaseMessages = 100;
constexpr int kViewWidth = 480;
constexpr int kViewHeight = 600;
constexpr int64_t kT0 = 1700000000000LL;
constexpr char kMe[] = "t100s";
constexpr char kPeer[] = "stu200";

// The conversation: every 20th message a system line, every 7th a call record,
// the rest texts of one to several lines; a minute apart, with a pause of ten
// minutes before every 50th, which gets a time label.
Records MakeConversation(int count) {
  Records records;
  records.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    std::unique_ptr<BaseBubbleInfo> record;
    if (i % 20 == 0) {
      auto system = std::make_unique<SystemBubbleInfo>();
      system->SetText(u"加入了群聊");
      record = std::move(system);
      record->SetDirection(kBubbleCentred);
    } else if (i % 7 == 0) {
      auto callout = std::make_unique<CalloutBubbleInfo>();
      callout->SetText(u"通话时长 00:03:12");
      record = std::move(callout);
    } else {
      auto text = std::make_unique<RichTextBubbleInfo>();
      std::string body = "第" + std::to_string(i) + "题我算出来是 42，对吗？";
      for (int line = 0; line < i % 4; ++line) {
        body += " 这一步为什么要先通分再约分呢，老师能再讲一遍吗";
      }
      text->SetText(body);
      record = std::move(text);
    }
    record->SetMessageId("c" + std::to_string(i));
    record->SetSessionId(kPeer);
    record->SetSenderAccid(i % 3 == 0 ? kMe : kPeer);
    if (record->GetDirection() != kBubbleCentred) {
      record->SetDirection(i % 3 == 0 ? kBubbleOwn : kBubbleReceived);
    }
    record->SetMessageTime(kT0 + i * 60000LL + (i / 50) * 600000LL + (i % 11) * 1000LL);
    records.push_back(std::move(record));
  }
  return records;
}

// The reference: a list model that reads the records.
class ConversationModel : public QAbstractListModel {
public:
  explicit ConversationModel(const Records& records) : records_(records) {}

  int rowCount(const QModelIndex& parent) const override {
    return parent.isValid() ? 0 : static_cast<int>(records_.size());
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) {
      return QVariant();
    }
    const BaseBubbleInfo& record = Record(index.row());
    switch (record.GetKind()) {
      case kBubbleText:
        return QString::fromStdString(static_cast<const RichTextBubbleInfo&>(record).GetText());
      case kBubbleCallout:
        return QString::fromStdU16String(static_cast<const CalloutBubbleInfo&>(record).text);
      case kBubbleSystem:
        return QString::fromStdU16String(static_cast<const SystemBubbleInfo&>(record).text);
      default:
        return QVariant();
    }
  }

  const BaseBubbleInfo& Record(int row) const { return *records_[static_cast<size_t>(row)]; }

  // The time label above the row, empty when the message follows the last one closely.
  QString TimeLabel(int row) const {
    if (row == 0 || !nim_comp::IsTimeGapOverFiveMinutes(Record(row - 1).GetMessageTime(),
                                                        Record(row).GetMessageTime())) {
      return QString();
    }
    return QString::fromStdU16String(
        nim_comp::FormatMessageTime(Record(row).GetMessageTime(), false));
  }

private:
  const Records& records_;
};

// Draws a message as its row shows it: the rows' sizes, margins and gaps.
class BubbleDelegate : public QStyledItemDelegate {
public:
  explicit BubbleDelegate(const ConversationModel* model)
      : model_(model),
        font_(InterfaceFont(kFontPixels, false)),
        metrics_(font_),
        head_(kHead, kHead) {
    head_.fill(Qt::transparent);
    QPainter painter(&head_);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xc8, 0xd0, 0xdc));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(head_.rect());
  }

  QSize sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& index) const override {
    const int label = model_->TimeLabel(index.row()).isEmpty() ? 0 : kLabelHeight;
    return QSize(kViewWidth, label + BubbleHeight(index) + kGap);
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    painter->save();
    painter->setFont(font_);
    QRect rect = option.rect;
    const QString label = model_->TimeLabel(index.row());
    if (!label.isEmpty()) {
      painter->setPen(kGrey);
      painter->drawText(QRect(rect.x(), rect.y(), kViewWidth, kLabelHeight), Qt::AlignCenter,
                        label);
      rect.setTop(rect.top() + kLabelHeight);
    }
    const BaseBubbleInfo& record = model_->Record(index.row());
    const QString text = index.data().toString();
    if (record.GetDirection() == kBubbleCentred) {
      painter->setPen(kGrey);
      painter->drawText(QRect(rect.x(), rect.y(), kViewWidth, kSystemHeight), Qt::AlignCenter,
                        metrics_.elidedText(text, Qt::ElideRight, kViewWidth));
      painter->restore();
      return;
    }
    const bool own = record.GetDirection() == kBubbleOwn;
    const QSize bubble(BubbleWidth(record, text), BubbleHeight(index));
    const int head_x = own ? rect.x() + kViewWidth - kRightEdgeGap - kHead : rect.x();
    const int bubble_x = own ? head_x - kHeadGap - bubble.width() : rect.x() + kHead + 1;
    painter->drawPixmap(head_x, rect.y(), head_);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(own ? QColor(0x3d, 0x8b, 0xff) : QColor(Qt::white));
    const QRect box(QPoint(bubble_x, rect.y()), bubble);
    painter->drawRoundedRect(box, 6, 6);
    painter->setPen(own ? QColor(Qt::white) : QColor(0x33, 0x33, 0x33));
    painter->drawText(box.adjusted(kPadding, kPadding, -kPadding, -kPadding),
                      Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    painter->restore();
  }

private:
  static constexpr int kFontPixels = 13;
  static constexpr int kHead = 34;
  static constexpr int kHeadGap = 4;
  static constexpr int kRightEdgeGap = 26;
  static constexpr int kPadding = 12;
  static constexpr int kGap = 15;
  static constexpr int kLabelHeight = 35;
  static constexpr int kSystemHeight = 20;
  static constexpr int kCalloutHeight = 44;
  static constexpr QRgb kGrey = 0xff999999;

  int TextWidth(const BaseBubbleInfo& record) const {
    const auto& info = static_cast<const RichTextBubbleInfo&>(record);
    return std::clamp(info.GetWidth(), 24, info.GetMaxWidth());
  }

  int BubbleWidth(const BaseBubbleInfo& record, const QString& text) const {
    if (record.GetKind() == kBubbleText) {
      return TextWidth(record) + 2 * kPadding;
    }
    return metrics_.horizontalAdvance(text) + 2 * kPadding;
  }

  int BubbleHeight(const QModelIndex& index) const {
    const BaseBubbleInfo& record = model_->Record(index.row());
    switch (record.GetKind()) {
      case kBubbleText:
        return metrics_
                   .boundingRect(QRect(0, 0, TextWidth(record), INT_MAX), Qt::TextWordWrap,
                                 index.data().toString())
                   .height() +
               2 * kPadding;
      case kBubbleCallout:
        return kCalloutHeight;
      default:
        return kSystemHeight;
    }
  }

  const ConversationModel* model_;
  QFont font_;
  QFontMetrics metrics_;
  QPixmap head_;
};

int LiveRows(const QWidget* list) { return list->findChildren<BaseChatBubble*>().size(); }

struct Run : ListRun {
  long opened_kib = 0;
};

// Opens the conversation in the bubble list and scrolls it to the top a screen at a time.
Run ListCase(const Records& records) {
  Run run;
  const long before = StatusKib("VmRSS:");
  const Clock::time_point open = Clock::now();
  auto list = std::make_unique<P2PBubbleListForm>(kPeer, kViewWidth, kViewHeight);
  list->SetServices(BubbleListServices());
  list->resize(kViewWidth, kViewHeight);
  list->show();
  BubbleList batch;
  for (const auto& record : records) {
    batch.push_back(record.get());
  }
  list->AddBubbles(batch);
  list->repaint();
  QApplication::processEvents();
  run.open_ms = MsSince(open);
  run.opened_kib = StatusKib("VmRSS:") - before;
  ScrollByScreens(
      list.get(), list->GetVerticalScrollBar(), run, [&list] { return LiveRows(list.get()); },
      false);
  for (const BaseChatBubble* row : list->findChildren<BaseChatBubble*>()) {
    run.last_shown = run.last_shown || (row->isVisible() && row->y() >= 0 &&
                                        row->GetMessageTime() == records.front()->GetMessageTime());
  }
  run.memory_kib = StatusKib("VmRSS:") - before;
  return run;
}

// The same records in a QListView with the delegate, scrolled the same way.
Run ReferenceCase(const Records& records) {
  Run run;
  const long before = StatusKib("VmRSS:");
  const Clock::time_point open = Clock::now();
  ConversationModel model(records);
  BubbleDelegate delegate(&model);
  QListView view;
  view.setFrameShape(QFrame::NoFrame);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  view.setItemDelegate(&delegate);
  view.setModel(&model);
  view.resize(kViewWidth, kViewHeight);
  view.show();
  view.scrollToBottom();
  view.repaint();
  QApplication::processEvents();
  run.open_ms = MsSince(open);
  run.opened_kib = StatusKib("VmRSS:") - before;
  ScrollByScreens(
      &view, view.verticalScrollBar(), run, [] { return 0; }, false);
  run.last_shown = view.indexAt(QPoint(1, 1)).row() == 0;
  run.memory_kib = StatusKib("VmRSS:") - before;
  return run;
}

// What one case adds when its process made nothing before: the records, then the view.
void PrintCaseMemory(bool reference, int count) {
  const long before = StatusKib("VmRSS:");
  const Records records = MakeConversation(count);
  const long records_kib = StatusKib("VmRSS:") - before;
  const Run run = reference ? ReferenceCase(records) : ListCase(records);
  std::printf("memory %ld %ld %ld\n", records_kib + run.memory_kib, records_kib,
              records_kib + run.opened_kib);
}

struct CaseMemory {
  long total_kib = -1;
  long records_kib = -1;
  long opened_kib = -1;
};

bool FreshCaseMemory(bool reference, int count, CaseMemory* memory) {
  std::string output;
  const std::string arguments = std::string("--memory ") + (reference ? "reference" : "list") +
                                " --messages " + std::to_string(count);
  if (!RunFreshProcess(arguments, &output)) {
    return false;
  }
  const size_t found = output.find("memory ");
  return found != std::string::npos &&
         std::sscanf(output.c_str() + found, "memory %ld %ld %ld", &memory->total_kib,
                     &memory->records_kib, &memory->opened_kib) == 3;
}

// Memory per message of both cases, each in fresh processes; false when a child failed.
bool PrintFreshMemory(int count, int repeats, bool with_goal) {
  const double extra = count - kBaseMessages;
  for (const bool reference : {false, true}) {
    std::vector<double> case_mib;
    std::vector<double> per_message;
    std::vector<double> records_per_message;
    std::vector<double> scrolling_per_message;
    for (int round = 0; round < repeats; ++round) {
      CaseMemory base;
      CaseMemory full;
      if (!FreshCaseMemory(reference, kBaseMessages, &base) ||
          !FreshCaseMemory(reference, count, &full)) {
        return false;
      }
      case_mib.push_back(full.total_kib / 1024.0);
      per_message.push_back((full.total_kib - base.total_kib) * 1024.0 / extra);
      records_per_message.push_back((full.records_kib - base.records_kib) * 1024.0 / extra);
      scrolling_per_message.push_back(
          ((full.total_kib - full.opened_kib) - (base.total_kib - base.opened_kib)) * 1024.0 /
          extra);
    }
    std::printf("  memory of %d messages, %s, each in a fresh process\n", count,
                reference ? "reference (QListView)" : "bubble list");
    PrintSpread("added", SpreadOf(case_mib), "MiB");
    PrintSpread("per message", SpreadOf(per_message), "bytes");
    PrintSpread("of it the records", SpreadOf(records_per_message), "bytes");
    PrintSpread("of it scrolling", SpreadOf(scrolling_per_message), "bytes");
    if (!reference && with_goal) {
      std::printf("    per message: %.2f KB (goal: at most 0.8 KB)\n",
                  SpreadOf(per_message).median / 1000.0);
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = ShortRun(argc, argv);
  const int repeats = quick ? 1 : Option(argc, argv, "--repeats", 3);
  const int count = Option(argc, argv, "--messages", quick ? kShortMessages : kMessages);
  const char* memory_case = OptionText(argc, argv, "--memory");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
  }
  QTemporaryDir scratch;
  qputenv("XDG_DATA_HOME", scratch.path().toUtf8());
  QApplication app(argc, argv);
  ImUserContext::GetInstance()->Init(kMe, "bench");
  if (memory_case != nullptr) {
    // A child of the memory measure: one case, its memory on standard output.
    PrintCaseMemory(std::strcmp(memory_case, "reference") == 0, count);
    return 0;
  }

  const Records records = MakeConversation(count);
  const Run check = ListCase(records);
  const Run reference_check = ReferenceCase(records);
  if (!check.last_shown || check.peak_rows > 100 || check.screen_ms.size() < 100 ||
      !reference_check.last_shown) {
    std::fprintf(stderr, "check failed: top shown %d (reference %d), peak rows %d, screens %zu\n",
                 check.last_shown, reference_check.last_shown, check.peak_rows,
                 check.screen_ms.size());
    return 1;
  }

  std::vector<Run> lists;
  std::vector<Run> references;
  std::vector<double> ratios;
  for (int round = 0; round < repeats; ++round) {
    // Alternate which goes first, so neither always runs on a warmer cache.
    if (round % 2 == 0) {
      lists.push_back(ListCase(records));
      references.push_back(ReferenceCase(records));
    } else {
      references.push_back(ReferenceCase(records));
      lists.push_back(ListCase(records));
    }
    ratios.push_back(Percentile(lists.back().screen_ms, 50) /
                     Percentile(references.back().screen_ms, 50));
  }
  std::printf("bubble list, %d messages, %d rounds, a %d x %d view\n", count, repeats, kViewWidth,
              kViewHeight);
  PrintListRun("bubble list", lists);
  PrintListRun("reference (QListView with a delegate)", references);
  PrintSpread("per-screen ratio", SpreadOf(ratios), "x");
  if (!quick) {
    std::printf("ratio of the per-screen medians: %.2fx (goal: at most 2x)\n",
                SpreadOf(ratios).median);
  }
  return PrintFreshMemory(count, repeats, !quick) ? 0 : 1;
}
