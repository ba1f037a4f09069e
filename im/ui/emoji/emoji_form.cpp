/*
 * Builds a frameless pop-up holding a scrollable grid of emoji cells, and closes it after a choice
 * or when it loses focus. A cell's click arrives at SlotMousePress after LabelEmoji's short delay,
 * is sent on as SignalEmojiTag, and then the window closes. Closing only hides the form, as it is
 * not set to delete itself, so the cells are built once and serve each later showing.
 */
#include "im/ui/emoji/emoji_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QScrollArea>
#include <QVBoxLayout>

#include "im/ui/emoji/label_emoji.h"
#include "ui_kit/pop_up_focus.h"

namespace {

constexpr int kColumns = 15;
constexpr int kCellSpacing = 2;
// These numbers give a cell side of (445 - 27 - 25 - 14 * 2) / 15 = 24 pixels, rounded down.
constexpr QSize kPickerSize(445, 378);
constexpr QMargins kPanelMargins(27, 20, 25, 34);
// Fifteen cells and their spacing fill the panel's inner width; larger pictures
// are shown at this size.
constexpr int kCellSide = (kPickerSize.width() - kPanelMargins.left() - kPanelMargins.right() -
                           (kColumns - 1) * kCellSpacing) /
                          kColumns;

QString FromU16(const std::u16string& text) { return QString::fromStdU16String(text); }

QPixmap CellPicture(const QString& path) {
  const QPixmap picture(path);
  // Small pictures keep their size, and a file that fails to load gives a null picture that passes
  // through here as well. With a side of 24, a 48 x 32 picture becomes 24 x 16.
  if (picture.width() <= kCellSide && picture.height() <= kCellSide) {
    return picture;
  }
  return picture.scaled(kCellSide, kCellSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

EmojiForm::EmojiForm(QWidget* parent)
    : EmojiForm(EmojiTable::GetInstance()->GetEmojiList(), parent) {}

EmojiForm::EmojiForm(const std::vector<EmojiEntry>& emoji, QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  // The form itself holds the focus while the widgets inside refuse it; if a click on a cell or
  // the panel took the focus, focusOutEvent would close the pop-up before the choice arrived.
  setFocusPolicy(Qt::ClickFocus);
  auto* outside_layout = new QVBoxLayout(this);
  outside_layout->setContentsMargins(0, 0, 0, 0);
  auto* panel = new QWidget(this);
  panel->setObjectName("wid_message_emoji");
  panel->setAttribute(Qt::WA_StyledBackground);
  panel->setFocusPolicy(Qt::NoFocus);
  outside_layout->addWidget(panel);
  auto* main_layout = new QHBoxLayout(panel);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(kPanelMargins);
  auto* scroll = new QScrollArea(panel);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidgetResizable(true);
  scroll->setFocusPolicy(Qt::NoFocus);
  scroll->setStyleSheet("QScrollArea {background-color:transparent;}");
  scroll->viewport()->setStyleSheet("background-color:transparent;");
  main_layout->addWidget(scroll);
  auto* contents = new QWidget;
  contents->setFocusPolicy(Qt::NoFocus);
  // The layout has to be in place before setWidget, or the scroll area would not show the
  // contents.
  AddCells(emoji, contents);
  scroll->setWidget(contents);
  setFixedSize(kPickerSize);
}

void EmojiForm::AddCells(const std::vector<EmojiEntry>& emoji, QWidget* contents) {
  auto* form_layout = new QHBoxLayout(contents);
  form_layout->setSpacing(0);
  form_layout->setContentsMargins(0, 0, 0, 0);
  auto* grid = new QGridLayout;
  grid->setObjectName("emoji_item_layout");
  grid->setSpacing(kCellSpacing);
  grid->setContentsMargins(0, 0, 0, 0);
  // Rows start at the top left however few emoji there are.
  form_layout->addLayout(grid);
  // Without the alignment the grid would stretch over the whole area and spread a few cells apart.
  form_layout->setAlignment(grid, Qt::AlignTop | Qt::AlignLeft);
  cells_.reserve(emoji.size());
  for (size_t i = 0; i < emoji.size(); ++i) {
    const EmojiEntry& entry = emoji[i];
    auto* cell = new LabelEmoji;
    // Fills row by row: index 17 lands in row 1, column 2. The grid already belongs to contents,
    // so contents becomes the cell's parent and owner; cells_ merely points to it.
    grid->addWidget(cell, static_cast<int>(i) / kColumns, static_cast<int>(i) % kColumns);
    cells_.push_back(cell);
    cell->SetEmoji(FromU16(entry.tag), FromU16(entry.path));
    connect(cell, &LabelEmoji::SignalClicked, this, &EmojiForm::SlotMousePress);
    cell->setPixmap(CellPicture(FromU16(entry.path)));
  }
}

void EmojiForm::SlotMousePress(QString tag, QString picture_path) {
  // The path leaves as UTF-8, the tag as UTF-16.
  emit SignalEmojiTag(tag.toStdU16String(), picture_path.toStdString());
  close();
}

void EmojiForm::SlotSetAllFormClean() {
  for (LabelEmoji* cell : cells_) {
    if (cell->IsHighlighted()) {
      cell->SetHighlighted(false);
    }
  }
}

// Focus taken on show and lost on any click elsewhere closes the pop-up.
void EmojiForm::focusOutEvent(QFocusEvent* event) {
  close();
  QWidget::focusOutEvent(event);
}

void EmojiForm::showEvent(QShowEvent* event) {
  TakePopUpFocus(this);
  QWidget::showEvent(event);
}
