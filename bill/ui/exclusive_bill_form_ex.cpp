/*
 * Shows the teacher's exclusive balances as a scrolling list under four column heads. The
 * constructor builds the window, connects it to BillManager and sends the first request. A
 * successful answer goes through SlotShowExclusiveDetail to ShowExclusiveList, which replaces all
 * rows, while a failed one shows a message and leaves the rows alone. Scrolling to the end sends
 * the same request again, so the list is refreshed there and not extended.
 */
#include "bill/ui/exclusive_bill_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "bill/bill_manager.h"
#include "bill/ui/exclusive_item_form_ex.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/widget_factory.h"
#include "ui_kit/window_placement.h"

ExclusiveBillFormEx::ExclusiveBillFormEx(QWidget* parent)
    : BaseWindow(parent), list_(new QListWidget(this)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowTitle(GetLiteralText("only_tea_pay_detail"));
  setObjectName("wid_3");
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_1");
  FillWhite(frame);
  frame->setFixedSize(500, 450);
  // The window is 20 larger than the frame in both directions, which leaves the shadow room on the
  // translucent background.
  setFixedSize(520, 470);

  TitleBar bar = MakeTitleBar(frame, QSize(0, 40), QMargins(15, 0, 15, 0), 0);
  bar.row->addWidget(
      MakeLabel("lb_text_6", bar.bar, QSize(), QObject::tr("EXCLUSIVE_BILL_LB_TITLE")), 1);
  QPushButton* close = MakeButton("btn_close_1", bar.bar, QSize(15, 15));
  bar.row->addWidget(close);

  auto* head = new QHBoxLayout();
  head->setSpacing(0);
  head->setContentsMargins(37, 15, 32, 15);
  // The numbers are stretch factors, 20 in total, so the balance column gets about 5/20, a quarter
  // of the width.
  const std::pair<QString, int> columns[] = {{QObject::tr("EXCLUSIVE_BILL_LB_NAME"), 6},
                                             {QObject::tr("EXCLUSIVE_BILL_LB_GRADE"), 5},
                                             {QObject::tr("EXCLUSIVE_BILL_LB_PROVINCE"), 4},
                                             {QObject::tr("EXCLUSIVE_BILL_LB_BALANCE"), 5}};
  for (const auto& column : columns) {
    head->addWidget(MakeLabel("lb_text_310", frame, QSize(), column.first), column.second);
  }
  list_->setFrameShape(QFrame::NoFrame);
  list_->setFocusPolicy(Qt::NoFocus);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setSelectionMode(QAbstractItemView::NoSelection);
  // Scrolls smoothly, and makes the bar's value a pixel position, which ShowExclusiveList saves
  // and restores.
  list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
  list_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  list_->verticalScrollBar()->setObjectName("main_bar");

  auto* body = new QVBoxLayout(frame);
  body->setSpacing(0);
  body->setContentsMargins(0, 0, 0, 12);
  body->addWidget(bar.bar);
  body->addLayout(head);
  auto* line_row = new QHBoxLayout();
  line_row->setContentsMargins(0, 0, 0, 5);
  line_row->addWidget(MakeLabel("lb_seprator_8", frame, QSize(470, 1)));
  body->addLayout(line_row);
  body->addWidget(list_, 1);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 8, 8, 8);
  outer->addWidget(frame);
  ApplyShadowEffect(GetGreyShadowEffect(0.5), frame);

  // Connected before the request at the end of the constructor, so that even an immediate answer
  // finds the slot.
  connect(&BillManager::GetInstance(), &BillManager::SignalGetTeaExclusiveDetailEnd, this,
          &ExclusiveBillFormEx::SlotShowExclusiveDetail);
  connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this,
          &ExclusiveBillFormEx::SlotLoadNextPage);
  connect(close, &QPushButton::clicked, this, &QWidget::close);
  BillManager::GetInstance().GetTeaExclusiveBalance();
}

// Centres the window on the main window each time it is shown, before the base class handles the
// event. Without a main window the position is left as it is.
void ExclusiveBillFormEx::showEvent(QShowEvent* event) {
  if (MainWindow* main = GetMainWindow()) {
    CentreOnOwner(this, main);
  }
  BaseWindow::showEvent(event);
}

void ExclusiveBillFormEx::SlotShowExclusiveDetail(int code, std::u16string msg,
                                                  const ExclusiveBillInfoVec& list) {
  // A failed answer carries no accounts; replacing the rows with it would
  // read as a teacher without exclusive balances.
  if (code != 0) {
    ShowTimedMsgBox(QObject::tr("BILL_EXCLUSIVE_LIST_GET_FAIL_MSGBOX").toStdU16String() + msg,
                    QObject::tr("COMMON_VEXA").toStdU16String(), 3);
    return;
  }
  ShowExclusiveList(list);
}

void ExclusiveBillFormEx::SlotLoadNextPage(int value) {
  // With a maximum of 900, a value of 899 returns here and 900 asks again. A list that fits
  // without scrolling keeps its bar at 0, so no value change leads here.
  if (value < list_->verticalScrollBar()->maximum()) {
    return;
  }
  BillManager::GetInstance().GetTeaExclusiveBalance();
}

void ExclusiveBillFormEx::ShowExclusiveList(const ExclusiveBillInfoVec& list) {
  // Every answer is the whole list: appending would repeat rows at each scroll to the end.
  // The scroll bar stays quiet while the rows are replaced, or the jump to the
  // top and back would ask again.
  QScrollBar* bar = list_->verticalScrollBar();
  // Blocks the bar's signals until the function returns, so the setValue at the end is covered as
  // well.
  const QSignalBlocker quiet(bar);
  // Read before clear, which empties the list and with it the scroll position.
  const int value = bar->value();
  list_->clear();
  row_count_ = 0;
  for (const ExclusiveBillInfo& info : list) {
    ++row_count_;
    AddExclusiveItem(info);
  }
  // The bar limits the value to its current range, so an old position beyond the maximum ends at
  // the maximum.
  bar->setValue(value);
}

// Appends one row. The list widget item holds the place and size, and the form drawn over it shows
// the account.
void ExclusiveBillFormEx::AddExclusiveItem(const ExclusiveBillInfo& info) {
  auto* item = new ExclusiveItemFormEx();
  item->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  item->SetExclusiveInfo(info);
  // Constructing the item with the list appends it, which keeps the answer's order and must come
  // before setItemWidget.
  auto* row = new QListWidgetItem(list_);
  // The list does not size a row from the widget set on it, so the form's height has to be passed
  // on as the hint.
  row->setSizeHint(QSize(item->sizeHint().width(), item->height()));
  // The list takes ownership of the form here, so the clear in ShowExclusiveList disposes of it
  // along with its row.
  list_->setItemWidget(row, item);
}
