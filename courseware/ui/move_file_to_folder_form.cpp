/*
 * Lets the user pick a folder from a paged grid of tiles and hands its id to a confirm callback.
 * RequestFolders asks the shared manager for a page, and the answer comes back through OnFolders;
 * scrolling to the bottom asks for the next. Folders created, deleted or renamed elsewhere arrive
 * through the other registered callbacks. paging_id_ follows the last tile, hovered_ the tile
 * under the pointer and folder_id_ the choice. hovered_ and highlighted_ hold plain pointers, so
 * they are cleared before tiles are deleted.
 */
#include "courseware/ui/move_file_to_folder_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "courseware/courseware_info_manager.h"
#include "courseware/ui/folder_item.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/window_registry.h"

namespace {

// Serves as both class name and window id, so the lookup finds an open form whatever its type.
const char16_t kMoveFormName[] = u"MoveFileToFolderForm";

QLabel* MoveFormLabel(QWidget* parent, const char* object_name, const QString& text) {
  auto* label = new QLabel(text, parent);
  // Keeps a text that looks like markup from being rendered as such.
  label->setTextFormat(Qt::PlainText);
  SetObjectNameAndRefresh(label, object_name);
  return label;
}

QPushButton* MoveFormButton(QWidget* parent, const char* object_name, const QString& text,
                            int width, int height) {
  auto* button = new QPushButton(text, parent);
  button->setFixedSize(width, height);
  button->setCursor(Qt::PointingHandCursor);
  SetObjectNameAndRefresh(button, object_name);
  return button;
}

}  // namespace

MoveFileToFolderForm::MoveFileToFolderForm(int type, int folder_id, QWidget* parent)
    : BaseWindow(parent), type_(type), folder_id_(folder_id) {
  setWindowFlags(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(432, 502);
  setWindowTitle(GetLiteralText("courseware_move"));
  BuildForm();
  connect(btn_close_, &QPushButton::clicked, this, &QWidget::close);
  connect(btn_cancel_, &QPushButton::clicked, this, &QWidget::close);
  connect(btn_confirm_, &QPushButton::clicked, this, &MoveFileToFolderForm::Confirm);
  connect(scroll_area_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    // Reaching the bottom loads the page after paging_id_; the new tiles then extend the range.
    if (value == scroll_area_->verticalScrollBar()->maximum()) {
      RequestFolders();
    }
  });
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), wid_main_);
  RegisterModelCallbacks();
}

MoveFileToFolderForm::~MoveFileToFolderForm() {
  // The manager outlives the form, so each registration is taken back here.
  for (const ObserverRemover& unsubscribe : unsubscribes_) {
    unsubscribe();
  }
}

std::u16string MoveFileToFolderForm::GetWindowClassName() const { return kMoveFormName; }

std::u16string MoveFileToFolderForm::GetWindowId() const { return kMoveFormName; }

void MoveFileToFolderForm::BuildForm() {
  setObjectName("UiMoveFileToFolderForm");
  wid_main_ = new QWidget(this);
  // The panel is 12 pixels smaller than the 432 x 502 window each way, which leaves a 6 pixel rim
  // for the shadow.
  wid_main_->move(6, 6);
  wid_main_->setFixedSize(420, 490);
  SetObjectNameAndRefresh(wid_main_, "wid_main_background");
  auto* layout_main = new QVBoxLayout(wid_main_);
  layout_main->setSpacing(0);
  layout_main->setContentsMargins(0, 0, 0, 0);

  auto* wid_title = new QWidget(wid_main_);
  wid_title->setObjectName("wid_title");
  wid_title->setAttribute(Qt::WA_StyledBackground);
  wid_title->setFixedHeight(40);
  auto* layout_title = new QHBoxLayout(wid_title);
  layout_title->setContentsMargins(16, 0, 16, 0);
  QLabel* title = MoveFormLabel(wid_title, "lb_text_28", GetLiteralText("select_folder"));
  title->setFixedHeight(20);
  layout_title->addWidget(title);
  layout_title->addStretch(1);
  btn_close_ = MoveFormButton(wid_title, "btn_close_white", QString(), 15, 15);
  layout_title->addWidget(btn_close_);
  layout_main->addWidget(wid_title);

  auto* path_row = new QHBoxLayout;
  path_row->setContentsMargins(16, 10, -1, 12);
  path_row->addWidget(MoveFormLabel(wid_main_, "lb_text_310", GetLiteralText("current_station")));
  path_row->addWidget(MoveFormLabel(wid_main_, "lb_text_350", GetLiteralText("all_files")));
  path_row->addStretch(1);
  layout_main->addLayout(path_row);

  auto* area_row = new QVBoxLayout;
  area_row->setContentsMargins(-1, 0, 1, -1);
  scroll_area_ = new QScrollArea(wid_main_);
  scroll_area_->setObjectName("scrollArea");
  scroll_area_->setWidgetResizable(true);
  scroll_area_->setFrameShape(QFrame::NoFrame);
  scroll_area_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  SetObjectNameAndRefresh(scroll_area_->verticalScrollBar(), "scroll_courseware_management");
  auto* content = new QWidget;
  SetObjectNameAndRefresh(content, "wid_main_background");
  folder_layout_ = new FlowLayout(content, -1, -1, -1);
  folder_layout_->setContentsMargins(30, 0, 0, 0);
  folder_layout_->SetHorizontalSpacing(10);
  // The row stores the layout pointer, so it can be bound only now; no tile may be added earlier.
  folder_tiles_ = FolderTileRow(folder_layout_);
  // QScrollArea needs the content's layout in place before setWidget, and it owns the content from
  // here on.
  scroll_area_->setWidget(content);
  area_row->addWidget(scroll_area_);
  layout_main->addLayout(area_row, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(20);
  buttons->setContentsMargins(-1, 15, -1, 6);
  buttons->addStretch(1);
  auto* cancel_box = new QVBoxLayout;
  cancel_box->setContentsMargins(0, 0, 0, 7);
  btn_cancel_ = MoveFormButton(wid_main_, "btn_21", GetLiteralText("cancel"), 80, 28);
  btn_cancel_->setStyleSheet("QPushButton{color:#333333}");
  cancel_box->addWidget(btn_cancel_);
  buttons->addLayout(cancel_box);
  btn_confirm_ = MoveFormButton(wid_main_, "btn_12", GetLiteralText("confirm_mobile"), 100, 48);
  buttons->addWidget(btn_confirm_);
  buttons->addSpacing(40);
  buttons->addStretch(1);
  layout_main->addLayout(buttons);
}

void MoveFileToFolderForm::RegisterModelCallbacks() {
  CourseWareInfoManager& manager = CourseWareInfoManager::GetInstance();
  // Each registration returns its own remover, kept for the destructor. The weak wrappers drop
  // calls that arrive once the form is gone.
  unsubscribes_.push_back(manager.RegisterGetFoldersCallback(
      type_,
      ToWeakCallback([this](const CoursewareGetFoldersCbInfo& info) { OnFolders(info); })));
  unsubscribes_.push_back(manager.RegisterNewFolderCallback(
      type_, ToWeakCallback([this](const NewFolderCbInfo& info) { OnFolderCreated(info); })));
  unsubscribes_.push_back(manager.RegisterDeleteFolderCallback(
      type_, ToWeakCallback([this](int folder_id) { OnFolderDeleted(folder_id); })));
  unsubscribes_.push_back(manager.RegisterRenameFolderCallback(
      type_, ToWeakCallback([this](int folder_id, const std::u16string& name) {
        OnFolderRenamed(folder_id, name);
      })));
}

void MoveFileToFolderForm::RequestFolders() {
  // paging_id_ is the id of the last tile, or -1 after a clear, and marks where the next page
  // starts. kFormTag comes back in the answer and lets OnFolders recognise its own requests.
  CourseWareInfoManager::GetInstance().GetFolders(type_, kFormTag, 0, 0, paging_id_, kPageSize);
}

void MoveFileToFolderForm::OnFolders(const CoursewareGetFoldersCbInfo& info) {
  if (info.folder_id != 0) {
    return;
  }
  // An answer with increase_model 1 refills the grid whoever asked for it. Any other answer is
  // appended, and only if this form requested it, or another form's page would show up here twice
  // or out of order.
  if (info.increase_model == 1) {
    ClearFolderTiles();
  } else if (info.courseware_form_type != kFormTag) {
    return;
  }
  ClearHighlights();
  // At most one page is taken from an answer. paging_id_ is then read from the last tile really
  // added, so folders cut off here are not skipped by the next request.
  const size_t count = std::min(info.folders.size(), static_cast<size_t>(kPageSize));
  for (size_t i = 0; i < count; ++i) {
    AddFolderTile(info.folders[i], -1);
  }
  paging_id_ = folder_tiles_.LastId();
}

void MoveFileToFolderForm::OnFolderCreated(const NewFolderCbInfo& info) {
  // A new folder goes to the front and leaves the last tile as it was; only in an empty grid is it
  // also the last, and so the paging mark.
  if (folder_tiles_.Empty()) {
    paging_id_ = static_cast<int>(info.folder.id);
  }
  AddFolderTile(info.folder, 0);
  scroll_area_->verticalScrollBar()->setValue(0);
}

// The chosen id goes with its folder: confirming a folder deleted elsewhere
// would move the files into nothing.
void MoveFileToFolderForm::OnFolderDeleted(int folder_id) {
  // The tile has to be found before Remove forgets it, since Remove does not delete it.
  if (FolderItem* tile = folder_tiles_.Find(folder_id)) {
    // deleteLater destroys the tile only later, so a press before then could still reach it
    // through hovered_.
    if (hovered_ == tile) {
      hovered_ = nullptr;
    }
    tile->deleteLater();
  }
  ClearHighlights();
  folder_tiles_.Remove(folder_id);
  // Deleting the last tile moves the mark back: with tiles 9, 7, 4, removing 4 makes it 7.
  paging_id_ = folder_tiles_.LastId();
  if (folder_id_ == folder_id) {
    folder_id_ = 0;
  }
}

void MoveFileToFolderForm::OnFolderRenamed(int folder_id, const std::u16string& name) {
  folder_tiles_.Rename(folder_id, name);
}

void MoveFileToFolderForm::AddFolderTile(const DirInfo& folder, int index) {
  // The cast holds because FolderTileRow creates nothing but FolderItem tiles; the null sent on
  // leaving stays null.
  folder_tiles_.Add(folder, index, ToWeakCallback([this](CoursewareFolderTile* hovered) {
                      hovered_ = static_cast<FolderItem*>(hovered);
                    }));
}

void MoveFileToFolderForm::ClearFolderTiles() {
  // Highlights are switched off while the tiles are still listed and alive; afterwards
  // highlighted_ would point at deleted ones.
  ClearHighlights();
  hovered_ = nullptr;
  folder_tiles_.Clear();
  paging_id_ = -1;
}

void MoveFileToFolderForm::ClearHighlights() {
  for (FolderItem* tile : highlighted_) {
    tile->SetHighlighted(false);
  }
  highlighted_.clear();
}

// Chooses by hover, not by position: a left press takes the tile that last reported the pointer. A
// press beside the tiles, or with another button, resets the choice to 0.
void MoveFileToFolderForm::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && hovered_ != nullptr) {
    ClearHighlights();
    hovered_->SetHighlighted(true);
    highlighted_.insert(hovered_);
    folder_id_ = static_cast<int>(hovered_->GetDirInfo().id);
  } else {
    hovered_ = nullptr;
    folder_id_ = 0;
    ClearHighlights();
  }
  BaseWindow::mousePressEvent(event);
}

void MoveFileToFolderForm::Confirm() {
  // Without a choice the callback gets the id given to the constructor, or 0 after a press beside
  // the tiles, so it must handle both.
  if (confirm_callback_) {
    confirm_callback_(folder_id_);
  }
  close();
}

// An open form is only brought forward and keeps the type, folder id and callback it was opened
// with.
MoveFileToFolderForm* ShowMoveFileToFolderForm(int type, int folder_id,
                                               MoveFileToFolderForm::ConfirmCallback callback) {
  auto* open = qobject_cast<MoveFileToFolderForm*>(
      WindowRegistry::GetInstance().GetWindow(kMoveFormName, kMoveFormName));
  if (open != nullptr) {
    open->activateWindow();
    return open;
  }
  auto* form = new MoveFileToFolderForm(type, folder_id);
  form->Create();
  // Asks for the first page; further pages come from scrolling.
  form->RequestFolders();
  form->SetConfirmCallback(std::move(callback));
  form->show();
  return form;
}
