/*
 * Shows one book's page pictures as numbered thumbnails beside an enlarged page, in a window that
 * is looked up by its name. ShowErrorBookPreview brings an open window forward or builds one:
 * title, thumbnails, current page, first display. A thumbnail click stores its path in
 * current_page_ and calls ShowCurrentPage, which reads nothing but that member to know what to
 * load. The path therefore has to be set before ShowCurrentPage runs.
 */
#include "courseware/ui/error_book_preview_form_ex.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "courseware/ui/pre_item_form_ex.h"
#include "foundation/widgets/widget_effects.h"
#include "ui_kit/picture_file_label.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/window_registry.h"

namespace {

// GetWindowClassName and the lookup in ShowErrorBookPreview must use the same text, or an open
// window is not found.
const char16_t kPreviewClassName[] = u"ErrorBookPreviewFormEx";

}  // namespace

// The book's name becomes the window id, the second half of the lookup key. InitWindow uses the
// widgets without null checks, so they are built here already.
ErrorBookPreviewFormEx::ErrorBookPreviewFormEx(const std::u16string& name, QWidget* parent)
    : BaseWindow(parent), window_id_(name) {
  BuildForm();
}

std::u16string ErrorBookPreviewFormEx::GetWindowClassName() const { return kPreviewClassName; }

void ErrorBookPreviewFormEx::BuildForm() {
  setObjectName("CoursewarePreForm");
  wid_main_ = new QWidget(this);
  auto* main_layout = new QVBoxLayout(wid_main_);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 0, 0, 0);
  wid_title_ = new QWidget(wid_main_);
  wid_title_->setObjectName("wid_title");
  wid_title_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
  auto* title_layout = new QHBoxLayout(wid_title_);
  title_layout->setContentsMargins(0, 0, 0, 0);
  title_layout->addSpacing(40);
  lb_title_ = new QLabel(wid_title_);
  lb_title_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  lb_title_->setAlignment(Qt::AlignCenter);
  lb_title_->setTextFormat(Qt::PlainText);
  title_layout->addWidget(lb_title_);
  title_layout->addSpacing(40);
  // The topic label and the close button are children of the title bar but not in its layout;
  // InitWindow places them by hand. The title thus stays centred between the two equal spacings,
  // whatever their widths.
  lb_topic_ = new QLabel(wid_title_);
  btn_close_ = new QPushButton(wid_title_);
  main_layout->addWidget(wid_title_);
  auto* wid_body = new QWidget(wid_main_);
  wid_body->setObjectName("wid_body");
  auto* body_layout = new QHBoxLayout(wid_body);
  body_layout->setSpacing(6);
  body_layout->setContentsMargins(0, 0, 20, 0);
  auto* wid_left = new QWidget(wid_body);
  wid_left->setObjectName("wid_left");
  auto* left_layout = new QHBoxLayout(wid_left);
  left_layout->setContentsMargins(0, 0, 0, 0);
  list_ = new QListWidget(wid_left);
  left_layout->addWidget(list_);
  body_layout->addWidget(wid_left);
  // With the stretch after the label, this splits the spare width evenly and keeps the large page
  // centred beside the list.
  body_layout->addStretch(1);
  lb_main_ = new QLabel(wid_body);
  body_layout->addWidget(lb_main_);
  body_layout->addStretch(1);
  main_layout->addWidget(wid_body);
}

void ErrorBookPreviewFormEx::InitWindow() {
  setWindowTitle(QObject::tr("COURSEWARE_PRE_LB_TOPIC"));
  setWindowFlags(Qt::FramelessWindowHint);
  setAttribute(Qt::WA_TranslucentBackground);
  // The window is larger than wid_main_ to leave room for its shadow: 15 left and 12 top from the
  // move, 988 - 15 - 960 = 13 right and 628 - 12 - 600 = 16 below.
  setFixedSize(988, 628);
  wid_main_->move(15, 12);
  wid_main_->setFixedSize(960, 600);
  wid_title_->setFixedHeight(47);
  QFont topic_font = lb_topic_->font();
  topic_font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  lb_topic_->setFont(topic_font);
  lb_topic_->setText(QObject::tr("COURSEWARE_PRE_LB_TOPIC"));
  lb_topic_->setFixedSize(80, 15);
  lb_topic_->move(20, 16);
  btn_close_->setFixedSize(18, 18);
  btn_close_->setCursor(Qt::PointingHandCursor);
  btn_close_->move(923, 15);
  list_->parentWidget()->setFixedWidth(200);
  list_->setFixedWidth(200);
  list_->setFrameShape(QFrame::NoFrame);
  list_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  // ShowCurrentPage fits pages into the label's size, so this fixed size decides how large a page
  // gets.
  lb_main_->setFixedSize(kPageWidth, kPageHeight);
  lb_main_->setAlignment(Qt::AlignCenter);
  SetObjectNameAndRefresh(wid_main_, "wid_25");
  SetObjectNameAndRefresh(lb_title_, "lb_text_339");
  SetObjectNameAndRefresh(lb_topic_, "lb_text_500");
  SetObjectNameAndRefresh(btn_close_, "btn_close_type_1");
  SetObjectNameAndRefresh(list_, "list_my_student_errorbook");
  SetObjectNameAndRefresh(list_->verticalScrollBar(), "scroll_3");
  SetObjectNameAndRefresh(lb_main_, "lb_500");
  connect(btn_close_, &QPushButton::clicked, this, &ErrorBookPreviewFormEx::SlotClose);
  SetDropShadow(0, 0, 16, QColor(0, 0, 0, 91), wid_main_);
  SetDropShadow(0, 2, 12, QColor(0, 0, 0, 25), wid_title_);
  SetDropShadow(2, 0, 6, QColor(0, 0, 0, 12), list_);
}

void ErrorBookPreviewFormEx::AddPages(const std::vector<std::u16string>& pages) {
  for (size_t i = 0; i < pages.size(); ++i) {
    // The weak callback turns a click into nothing once the window is gone. Page numbers start at
    // 1 in each call.
    auto* thumbnail = new PreItemFormEx(
        pages[i], static_cast<int>(i) + 1,
        ToWeakCallback([this](const std::u16string& path) { OnThumbnailClicked(path); }));
    // An item's row does not take its height from the widget set on it, hence the explicit size
    // hint. setItemWidget hands the thumbnail, made without a parent, to the list.
    auto* item = new QListWidgetItem(list_);
    item->setSizeHint(QSize(PreItemFormEx::kWidth, PreItemFormEx::kHeight));
    list_->setItemWidget(item, thumbnail);
  }
  if (list_->count() > 0) {
    list_->setCurrentRow(0);
  }
}

void ErrorBookPreviewFormEx::OnThumbnailClicked(const std::u16string& path) {
  // A click on the page already shown would only load the same picture again.
  if (path == current_page_) {
    return;
  }
  current_page_ = path;
  ShowCurrentPage();
}

// The page is read on the helper thread; the one shown last is the last asked for.
void ErrorBookPreviewFormEx::ShowCurrentPage() {
  // The size is copied here because the scaling lambda works off the GUI thread and must not touch
  // the label. A 1200 x 1600 page in the 600 x 550 box is limited by its height and becomes about
  // 412 x 550.
  const QSize size = lb_main_->size();
  ShowPictureFileInLabel(
      *this, lb_main_, QString::fromStdU16String(current_page_),
      [size](const QImage& page) {
        return page.scaled(size, Qt::KeepAspectRatio, Qt::FastTransformation);
      },
      UnreadablePicture::kClearLabel);
  lb_main_->setAlignment(Qt::AlignCenter);
}

void ErrorBookPreviewFormEx::SlotClose() { close(); }

void ErrorBookPreviewFormEx::SlotSetPicture() { ShowCurrentPage(); }

ErrorBookPreviewFormEx* ShowErrorBookPreview(const std::vector<std::u16string>& pages,
                                             const std::u16string& name) {
  auto* window = qobject_cast<ErrorBookPreviewFormEx*>(
      WindowRegistry::GetInstance().GetWindow(kPreviewClassName, name));
  if (window != nullptr) {
    window->activateWindow();
  } else {
    // Only a new window needs pages, and pages.front() below relies on this check. For an open
    // window the list is ignored and its old pages stay.
    if (pages.empty()) {
      return nullptr;
    }
    window = new ErrorBookPreviewFormEx(name);
    window->Create();
    window->TitleLabel()->setText(QString::fromStdU16String(name));
    window->AddPages(pages);
    window->SetCurrentPage(pages.front());
    window->ShowCurrentPage();
  }
  window->show();
  return window;
}
