/*
 * Shows a panel of up to four actions and reports the clicked one as a number. The constructor
 * builds the buttons and joins them to one slot; SetMenuType then picks a table row that decides
 * which buttons show, what the download button says and how tall the panel is. A click hides the
 * panel, and the slot hands the action to the callback if one is set. The download button's text
 * doubles as state: the slot reads it back to tell download from preview.
 */
#include "courseware/ui/courseware_file_menu.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "courseware/ui/courseware_file_menu_ui.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"

namespace {

// Height reserved per visible entry; the 5 beyond the button's own 30 go to margins and spacing.
constexpr int kFileMenuEntryHeight = 35;
constexpr int kFileMenuButtonHeight = 30;

// The keep value stands in the rows that hide the download button, where its text does not matter.
enum FileMenuText { kFileMenuKeepText, kFileMenuDownloadText, kFileMenuPreviewText };

struct FileMenuLayout {
  bool delete_entry;
  bool download_entry;
  bool rename_entry;
  bool move_entry;
  FileMenuText download_text;
};

// By FileMenuType.
constexpr FileMenuLayout kFileMenuLayouts[] = {
    {true, false, true, false, kFileMenuKeepText},
    {true, false, false, false, kFileMenuKeepText},
    {false, false, false, true, kFileMenuKeepText},
    {true, true, true, true, kFileMenuDownloadText},
    {true, true, true, true, kFileMenuPreviewText},
    {true, false, false, false, kFileMenuKeepText},
    {true, true, true, true, kFileMenuDownloadText},
    {true, true, true, true, kFileMenuPreviewText},
    {true, true, true, true, kFileMenuPreviewText},
};

}  // namespace

CoursewareFileMenu::CoursewareFileMenu(int width, int height, QWidget* parent)
    : QWidget(parent), ui_(new UiCoursewareFileMenu) {
  if (width > 0) {
    setFixedWidth(width);
  }
  if (height > 0) {
    setFixedHeight(height);
  }
  ui_->SetupUi(this);
  ui_->wid_main->setObjectName(QStringLiteral("wid_1"));
  // Setting the style again makes Qt polish the widget anew, so that style sheet rules for the new
  // object name take effect.
  ui_->wid_main->setStyle(ui_->wid_main->style());
  buttons_ = {ui_->btn_delete, ui_->btn_download, ui_->btn_rename, ui_->btn_move};
  for (QPushButton* button : buttons_) {
    button->setObjectName(QStringLiteral("btn_coursewave_menu"));
    button->setStyle(button->style());
    button->setFixedHeight(kFileMenuButtonHeight);
    button->setCursor(Qt::PointingHandCursor);
    connect(button, &QPushButton::clicked, this,
            &CoursewareFileMenu::SlotMenuFunctionButtonClicked);
  }
  setAttribute(Qt::WA_TranslucentBackground);
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), ui_->wid_main);
}

CoursewareFileMenu::CoursewareFileMenu(QWidget* parent) : CoursewareFileMenu(0, 0, parent) {}

// Frees just the struct of pointers; the widgets are children of this menu and go with it.
CoursewareFileMenu::~CoursewareFileMenu() { delete ui_; }

void CoursewareFileMenu::SetMenuCallback(std::function<void(int action)> callback) {
  callback_ = std::move(callback);
}

void CoursewareFileMenu::SetMenuType(int type) {
  if (type < kFileMenuFolder || type > kFileMenuVideo) {
    return;
  }
  // The type is the row index, so the table must keep the order of FileMenuType; the check above
  // keeps the index within it.
  const FileMenuLayout& layout = kFileMenuLayouts[type];
  ui_->btn_delete->setVisible(layout.delete_entry);
  ui_->btn_download->setVisible(layout.download_entry);
  ui_->btn_rename->setVisible(layout.rename_entry);
  ui_->btn_move->setVisible(layout.move_entry);
  if (layout.download_text == kFileMenuDownloadText) {
    ui_->btn_download->setText(GetLiteralText("download"));
  } else if (layout.download_text == kFileMenuPreviewText) {
    ui_->btn_download->setText(GetLiteralText("preview"));
  }
  const int entries =
      layout.delete_entry + layout.download_entry + layout.rename_entry + layout.move_entry;
  // Replaces any height given to the constructor. A folder shows delete and rename, so 2 * 35 =
  // 70.
  setFixedHeight(entries * kFileMenuEntryHeight);
}

QPushButton* CoursewareFileMenu::DeleteButton() const { return ui_->btn_delete; }

QPushButton* CoursewareFileMenu::DownloadButton() const { return ui_->btn_download; }

QPushButton* CoursewareFileMenu::RenameButton() const { return ui_->btn_rename; }

QPushButton* CoursewareFileMenu::MoveButton() const { return ui_->btn_move; }

void CoursewareFileMenu::SlotMenuFunctionButtonClicked() {
  hide();
  const QObject* button = sender();
  // Still passed to the callback when the sender is none of the four buttons.
  int action = kFileMenuNone;
  if (button == ui_->btn_delete) {
    action = kFileMenuDelete;
  } else if (button == ui_->btn_download) {
    action = ui_->btn_download->text() == GetLiteralText("download") ? kFileMenuDownload
                                                                     : kFileMenuPreview;
  } else if (button == ui_->btn_move) {
    action = kFileMenuMove;
  } else if (button == ui_->btn_rename) {
    action = kFileMenuRename;
  }
  if (callback_) {
    callback_(action);
  }
}
