/*
 * Builds the main window's top bar and turns its clicks into signals or actions. Minimising,
 * closing and moving through the history are only passed on as signals for the owner to handle. A
 * search is carried out here, through the page relay and the main window. The user area opens a
 * panel that is created on first use and then kept, and that sends its own close and cache
 * requests out through the bar's signals.
 */
#include "shell/main_window/main_top_bar_form_ex.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/popup_main_form_ex.h"
#include "shell/navigation/stack_widget_manager.h"
#include "shell/navigation/transfer_station.h"
#include "ui_kit/custom_head_form_ex.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/u_line_edit.h"
#include "ui_kit/window_placement.h"

namespace {

// Serves both as the label's maximum width and as the width names are shortened to, so the two
// agree.
constexpr int kNameWidth = 150;
constexpr int kPopupGap = 6;

template <typename Button>
Button* NamedButton(const QString& object_name, QSize size, QWidget* parent) {
  auto* button = new Button(parent);
  button->setObjectName(object_name);
  button->setFixedSize(size);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// The width is fixed, while the 20 is only a minimum height. The layout that receives the item
// owns it.
QSpacerItem* FixedSpace(int width) {
  return new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

}  // namespace

MainTopBarFormEx::MainTopBarFormEx(QWidget* parent) : MainTopBarFormEx(0, 0, parent) {}

// As long as either number is 0, the size is left to the layout.
MainTopBarFormEx::MainTopBarFormEx(int width, int height, QWidget* parent) : QWidget(parent) {
  setObjectName("MainTopBarForm");
  if (width != 0 && height != 0) {
    setFixedSize(width, height);
  }
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  BuildForm();
  ConnectSignals();
}

void MainTopBarFormEx::BuildForm() {
  auto* main = new QVBoxLayout(this);
  main->setSpacing(0);
  main->setContentsMargins(0, 0, 0, 0);
  auto* frame = new QFrame(this);
  frame->setObjectName("fr_main_background");
  main->addWidget(frame);
  auto* row = new QHBoxLayout(frame);
  row->setSpacing(0);
  row->setContentsMargins(0, 0, 0, 0);

  logo_ = new QLabel(frame);
  logo_->setObjectName("lb_logo");
  logo_->setFixedWidth(172);
  back_ = NamedButton<QPushButton>("btn_mainwindow_pre_page", {26, 26}, frame);
  forward_ = NamedButton<QPushButton>("btn_mainwindow_next_page", {26, 26}, frame);
  search_ = new ULineEdit(GetAppDataDir() + u"search.dat", frame);
  search_->setObjectName("le_mainwindow_search");
  search_->setFixedSize(330, 28);
  search_->setMaxLength(20);
  search_->setContextMenuPolicy(Qt::NoContextMenu);
  search_->setPlaceholderText(QObject::tr("MAIN_TOP_BAR_LB_SEARCH_"));
  search_->SetPopupOffset(0, -5);
  auto* search_row = new QHBoxLayout;
  search_row->setSpacing(0);
  search_row->setContentsMargins(0, 0, 24, 0);
  search_row->addWidget(search_);

  user_frame_ = new QFrame(frame);
  user_frame_->setObjectName("fr_mainwindow_user");
  user_frame_->setCursor(Qt::PointingHandCursor);
  // A QFrame has no clicked signal, so presses on the user area are caught by eventFilter.
  user_frame_->installEventFilter(this);
  auto* user_row = new QHBoxLayout(user_frame_);
  name_ = new QLabel(user_frame_);
  name_->setObjectName("lb_text_329");
  name_->setMaximumWidth(kNameWidth);
  // Keeps a name that contains markup, such as <b>, from being rendered as rich text.
  name_->setTextFormat(Qt::PlainText);
  head_ = new CustomHeadFormEx(32, 32, user_frame_);
  head_->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  arrow_ = new QPushButton(user_frame_);
  arrow_->setObjectName("btn_downarrow");
  arrow_->setFixedSize(14, 10);
  user_row->addWidget(name_);
  user_row->addWidget(head_);
  user_row->addWidget(arrow_);

  min_ = NamedButton<QPushButton>("btn_main_window_min", {50, 54}, frame);
  close_ = NamedButton<QPushButton>("btn_main_window_close", {50, 54}, frame);

  row->addWidget(logo_);
  row->addItem(FixedSpace(25));
  row->addWidget(back_);
  row->addWidget(forward_);
  row->addItem(FixedSpace(35));
  row->addLayout(search_row);
  row->addStretch();
  row->addWidget(user_frame_);
  row->addItem(FixedSpace(20));
  row->addWidget(min_);
  row->addWidget(close_);

  search_button_ = NamedButton<QToolButton>("tbtn_mainwindow_search", {16, 17}, this);
  // Placed by hand over the right end of the search box, outside the layout. The box starts at 172
  // + 25 + 26 + 26 + 35 = 284 and ends at 614; the 16 wide button covers 586 to 602, 12 short of
  // that end. Changing a width to the left of the box means changing 586 as well.
  search_button_->move(586, 19);
  search_button_->raise();
}

void MainTopBarFormEx::ConnectSignals() {
  connect(min_, &QPushButton::clicked, this, &MainTopBarFormEx::SignalBtnMinIsClicked);
  connect(close_, &QPushButton::clicked, this, &MainTopBarFormEx::SignalBtnCloseIsClicked);
  connect(head_, &CustomHeadFormEx::SignalHeadIsClicked, this,
          &MainTopBarFormEx::SlotShowPopupWindow);
  connect(arrow_, &QPushButton::clicked, this, &MainTopBarFormEx::SlotShowPopupWindow);
  // The bar listens to its own signal, so a press on the user area takes the same path as a click
  // on the head or the arrow.
  connect(this, &MainTopBarFormEx::SignalShowPopupWindow, this,
          &MainTopBarFormEx::SlotShowPopupWindow);
  connect(search_button_, &QToolButton::clicked, this, &MainTopBarFormEx::SlotSearch);
  connect(search_, &ULineEdit::SignalSearchTea, this, &MainTopBarFormEx::SlotSearch);
  connect(forward_, &QPushButton::clicked, this, &MainTopBarFormEx::SignalGoForward);
  connect(back_, &QPushButton::clicked, this, &MainTopBarFormEx::SignalGoBackward);
}

// Reads the history at the moment of the call and does not watch it, so it has to be called again
// after the history changes.
void MainTopBarFormEx::UpdateNavigationButtons() {
  const StackWidgetManager* history = StackWidgetManager::GetInstance();
  forward_->setEnabled(history->CanGoForward());
  back_->setEnabled(history->CanGoBackward());
}

void MainTopBarFormEx::SetHeadPortraitUrl(const std::string& url) {
  head_->LoadHeadImageWithCallback(GetHeadsDir(), url, {});
}

void MainTopBarFormEx::SetUserName(const std::u16string& name) {
  // The label holds the shortened text, so the full name cannot be read back from it.
  name_->setText(ElideTextToWidth(name, 0, 16, kNameWidth, false));
}

// The text is searched as typed, blanks included.
void MainTopBarFormEx::SlotSearch() {
  const QString text = search_->text();
  // Only a truly empty text is refused, with a notice; nothing is then added to the history and
  // the page stays.
  if (text.isEmpty()) {
    ShowMsgBox(QObject::tr("MAIN_TOP_BAR_MSG_BOX").toStdU16String(), {},
               QObject::tr("COMMON_HINT").toStdU16String(), u"", u"", false, true);
    return;
  }
  search_->AddToHistory();
  // The search page is requested before the search starts. Without a main window the page request
  // is still sent, but no search follows.
  emit TransferStation::GetInstance()->SignalSwitchWidget(kPageSearch, 0, nullptr);
  if (MainWindow* window = GetMainWindow()) {
    window->SearchStudents(text);
  }
}

// Works as a toggle: the first call shows the panel, the next one hides it. The panel is built
// once, so its signals are connected once and do not fire twice.
void MainTopBarFormEx::SlotShowPopupWindow() {
  if (popup_ == nullptr) {
    popup_ = new PopupMainFormEx(this);
    connect(popup_, &PopupMainFormEx::SignalCleanCache, this, &MainTopBarFormEx::SignalCleanCache);
    // Qt::Tool makes the panel a window of its own although the bar remains its parent and owner.
    // Changing the flags hides a widget, so this comes before show().
    popup_->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    // Its quit question and cache notice open on the main window, not on the panel.
    MarkAsPanel(popup_);
    connect(popup_, &PopupMainFormEx::SignalCloseWindow, this,
            &MainTopBarFormEx::SignalBtnCloseIsClicked);
  }
  if (popup_->isVisible()) {
    popup_->hide();
    return;
  }
  // Done at each opening, since the main window may have moved meanwhile. The panel sits centred
  // under the head with a gap of 6, and is refreshed before it becomes visible so that old content
  // does not show.
  PlaceBelow(popup_, head_, BelowAnchor::kCentred, QPoint(0, kPopupGap));
  popup_->Refresh();
  popup_->show();
}

// A press with any mouse button counts. The name label ignores presses, so they travel up to the
// frame and arrive here too. Returning true ends the handling of the press; other events go on as
// usual.
bool MainTopBarFormEx::eventFilter(QObject* watched, QEvent* event) {
  if (watched == user_frame_ && event->type() == QEvent::MouseButtonPress) {
    emit SignalShowPopupWindow();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

// A plain QWidget subclass does not draw its style sheet background by itself; drawing PE_Widget
// with the widget's own option does that.
void MainTopBarFormEx::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}
