/*
 * Draws a folder as an icon over a shortened name and reports the pointer's coming and going. The
 * record in info_ holds the full name, while the label gets its text from UpdateName, so
 * SetDirInfo has to be followed by UpdateName to be seen. Hover state goes two ways: to look_ for
 * painting and to the item callback for the owner.
 */
#include "courseware/ui/folder_item.h"

#include <QLabel>
#include <QVBoxLayout>

#include "courseware/ui/folder_item_ui.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/text_measure.h"

namespace {

constexpr int kFolderNameWidth = 80;
constexpr int kFolderNamePixelSize = 13;

}  // namespace

FolderItem::FolderItem(int width, int height, QWidget* parent)
    : CoursewareFolderTile(parent),
      ui_(new UiFolderItem),
      look_(this, QStringLiteral("wid_courseware_item_hover_background")) {
  ui_->SetupUi(this);
  if (width > 0) {
    setFixedWidth(width);
  }
  if (height > 0) {
    setFixedHeight(height);
  }
  // close() deletes the tile, so no pointer to it may be used after that.
  setAttribute(Qt::WA_DeleteOnClose);
  InitWidgets();
}

FolderItem::FolderItem(QWidget* parent) : FolderItem(0, 0, parent) {}

// The closing null lets an owner that remembers the hovered tile drop its pointer before it
// dangles.
FolderItem::~FolderItem() {
  delete ui_;
  if (item_callback_) {
    item_callback_(nullptr);
  }
}

void FolderItem::InitWidgets() {
  ui_->lb_folder_name->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  // Replaces the object name given by SetupUi, as style sheets select widgets by it.
  ui_->lb_folder_name->setObjectName(QStringLiteral("lb_text_306"));
  ui_->lb_folder_name->setFixedHeight(18);
  ui_->lb_folder_name->setTextFormat(Qt::PlainText);
  // Stands in until UpdateName puts the real name there.
  ui_->lb_folder_name->setText(GetLiteralText("new_folder"));
  ui_->lb_folder_icon->setObjectName(QStringLiteral("lb_courseware_folder_item_icon"));
  TileLook::Restyle(ui_->lb_folder_icon);
  ui_->lb_folder_icon->setFixedSize(60, 48);
}

void FolderItem::SetItemCallback(ItemCallback callback) { item_callback_ = std::move(callback); }

void FolderItem::SetDirInfo(const DirInfo& info) { info_ = info; }

// Only the label is shortened, to 80 pixels at a 13 pixel font; info_ keeps the whole name.
void FolderItem::UpdateName() {
  ui_->lb_folder_name->setText(
      ElideTextToWidth(info_.folder_name, 0, kFolderNamePixelSize, kFolderNameWidth, false));
}

void FolderItem::SetFolderName(const std::u16string& name) {
  info_.folder_name = name;
  UpdateName();
}

void FolderItem::SetHighlighted(bool on) { look_.SetHighlighted(on); }

QLabel* FolderItem::NameLabel() const { return ui_->lb_folder_name; }

QLabel* FolderItem::IconLabel() const { return ui_->lb_folder_icon; }

// Moves over the tile stay with it and never reach the page.
void FolderItem::mouseMoveEvent(QMouseEvent*) {}

void FolderItem::enterEvent(QEvent* event) {
  look_.Enter();
  if (item_callback_) {
    item_callback_(this);
  }
  QWidget::enterEvent(event);
}

void FolderItem::leaveEvent(QEvent* event) {
  look_.Leave();
  if (item_callback_) {
    item_callback_(nullptr);
  }
  QWidget::leaveEvent(event);
}

void FolderItem::paintEvent(QPaintEvent*) { look_.Paint(); }
