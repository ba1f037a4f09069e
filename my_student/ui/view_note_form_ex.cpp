/*
 * Shows a lesson's pictures one at a time in a fixed-size window. LoadNote starts a new load, the
 * server answers with a list of urls, and a download is started for each url; finished paths are
 * gathered by index in pictures_. ShowImageAt then has the current picture read and scaled off the
 * GUI thread, and OnPictureRead puts it on the label. The reply and the downloads come back
 * through signals that carry the load number, which the slots compare with load_ before touching
 * any state. InitWindow must run before a reply is handled, since it makes the loading page.
 */
#include "my_student/ui/view_note_form_ex.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/widget_effects.h"
#include "my_student/api/api_my_student.h"
#include "my_student/student_picture_fetch.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/image_view_launcher.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/picture_save_aside.h"
#include "ui_kit/picture_save_dialog.h"
#include "ui_kit/small_window_frame.h"
#include "ui_kit/window_registry.h"

namespace {

// The object name is what style sheet rules match, so style_name picks the button's look.
QPushButton* NoteButton(const char* style_name, int width, int height, QWidget* parent) {
  auto* button = new QPushButton(parent);
  button->setObjectName(style_name);
  button->setFixedSize(width, height);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

// An arrow hidden at its end of the list keeps its room, so the picture and the other
// arrow stay where the teacher's mouse is.
QPushButton* ArrowButton(const char* style_name, QWidget* parent) {
  QPushButton* button = NoteButton(style_name, 40, 60, parent);
  QSizePolicy policy = button->sizePolicy();
  policy.setRetainSizeWhenHidden(true);
  button->setSizePolicy(policy);
  return button;
}

}  // namespace

ViewNoteFormEx::ViewNoteFormEx(std::string course_id, std::string course_type, QWidget* parent)
    : BaseWindow(parent),
      course_id_(std::move(course_id)),
      course_type_(std::move(course_type)),
      save_folder_(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)) {
  // Qt can queue a signal only if its argument types are known to the meta-type system; these two
  // are used by the window's own signals.
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
  setObjectName("ViewNoteForm");
  const SmallWindowFrame parts = BuildSmallWindowFrame(this, 20, "lb_text_28");
  frame_ = parts.frame;
  wid_title_ = parts.title_bar;
  wid_title_->setObjectName("wid_title");
  lb_title_ = parts.title;
  btn_close_ = parts.close;
  QVBoxLayout* inner = parts.body;
  widget_2_ = new QWidget(frame_);
  inner->addWidget(widget_2_);
  auto* body = new QVBoxLayout(widget_2_);
  body->setSpacing(0);
  body->setContentsMargins(0, 0, 0, 0);
  // Arrows, gaps and picture take 40 + 15 + 460 + 15 + 40 = 570 pixels, and the stretches at both
  // ends share the rest, which keeps the picture centred.
  auto* picture_row = new QHBoxLayout();
  picture_row->setSpacing(15);
  picture_row->setContentsMargins(0, 36, 0, 0);
  btn_left_ = ArrowButton("btn_my_student_left_arrow", widget_2_);
  wid_note_ = new QWidget(widget_2_);
  wid_note_->setFixedSize(460, 345);
  auto* note_layout = new QVBoxLayout(wid_note_);
  note_layout->setSpacing(0);
  note_layout->setContentsMargins(0, 0, 0, 0);
  lb_image_note_ = new QLabel(wid_note_);
  lb_image_note_->setObjectName("lb_my_student_view_note");
  lb_image_note_->setFixedSize(460, 345);
  note_layout->addWidget(lb_image_note_);
  btn_right_ = ArrowButton("btn_my_student_right_arrow", widget_2_);
  picture_row->addStretch(1);
  picture_row->addWidget(btn_left_);
  picture_row->addWidget(wid_note_);
  picture_row->addWidget(btn_right_);
  picture_row->addStretch(1);
  body->addLayout(picture_row);
  btn_save_ = NoteButton("btn_12", 100, 48, widget_2_);
  auto* save_row = new QHBoxLayout();
  save_row->setContentsMargins(0, 32, 0, 32);
  save_row->addStretch(1);
  save_row->addWidget(btn_save_);
  save_row->addStretch(1);
  body->addLayout(save_row);
  // The blank page is in no layout: it lies over the picture area, so InitWindow has to place and
  // size it by hand.
  empty_page_ = new CommonBlankPage(QObject::tr("VIEW_NOTE_BLANK_PAGE_LB_NOTE_").toStdU16String(),
                                    u"", widget_2_);
}

void ViewNoteFormEx::InitWindow() {
  lb_title_->setText(QObject::tr("VIEW_NOTE_LB_TITLE"));
  btn_save_->setText(QObject::tr("COMMON_SAVE"));
  setWindowTitle(QObject::tr("VIEW_NOTE_WINDOW_TITLE"));
  setAttribute(Qt::WA_TranslucentBackground);
  SetDropShadow(0, 0, 16, QColor(0, 0, 0, 91), frame_);
  setFixedSize(612, 537);
  empty_page_->move(0, 0);
  empty_page_->SetTextObjectName("lb_13_999999_500");
  empty_page_->setObjectName("wid_1");
  empty_page_->setFixedSize(600, 480);
  empty_page_->hide();
  // There is nothing to step through, save or look at until a list of pictures has arrived;
  // DownloadNoteImages and ShowImageAt bring these back.
  for (QWidget* widget :
       {static_cast<QWidget*>(btn_left_), static_cast<QWidget*>(btn_right_),
        static_cast<QWidget*>(btn_save_), static_cast<QWidget*>(lb_image_note_)}) {
    widget->hide();
  }
  loading_ = new LoadingPage(this);
  loading_->move(0, 0);
  loading_->setFixedSize(600, 480);
  loading_->raise();
  loading_->hide();
  // The filter sits on the label's parent: a QLabel without text interaction ignores a mouse
  // press, and Qt then passes it up to wid_note_.
  wid_note_->installEventFilter(this);
  connect(btn_close_, &QPushButton::clicked, this, &QWidget::close);
  connect(this, &ViewNoteFormEx::SignalGetCourseResEnd, this, &ViewNoteFormEx::SlotShowNote);
  connect(this, &ViewNoteFormEx::SignalDownloadNoteEnd, this,
          &ViewNoteFormEx::SlotOnDownloadNoteEnd);
  connect(btn_left_, &QPushButton::clicked, this, &ViewNoteFormEx::SlotShowLastImage);
  connect(btn_right_, &QPushButton::clicked, this, &ViewNoteFormEx::SlotShowNextImage);
  connect(btn_save_, &QPushButton::clicked, this, &ViewNoteFormEx::SlotSaveImage);
}

// A hidden window counts as not showing the lesson, so opening the same lesson again after a close
// loads it afresh.
bool ViewNoteFormEx::Shows(const std::string& course_id, const std::string& course_type) const {
  return isVisible() && course_id_ == course_id && course_type_ == course_type;
}

void ViewNoteFormEx::LoadNote(const std::string& course_id, const std::string& course_type) {
  course_id_ = course_id;
  course_type_ = course_type;
  current_index_ = 0;
  total_ = 0;
  // Raising the number makes answers still under way stale. If load 1 is waiting when another
  // lesson is opened, load_ becomes 2 and the late answer carrying 1 is dropped by the slots. The
  // pending read has no such number, so it is forgotten separately.
  ++load_;
  picture_reads_.Forget();
  lb_image_note_->clear();
  // The loading page exists only after InitWindow, and a load may be asked for before that.
  if (loading_ != nullptr) {
    loading_->ShowLoading(true, 0, 0, 500);
  }
  RequestNoteImages();
}

void ViewNoteFormEx::RequestNoteImages() {
  pictures_.clear();
  // The callback takes a copy of the number as it is now; reading load_ when the reply comes would
  // make the slot's check pass for any reply.
  const int load = load_;
  ApiMyStudent::ApiGetCourseResources(
      course_id_, course_type_, {"course-ppt", "course-note", "course-pic"},
      WeakOnGui<ApiMyStudent::ResourcesCallback>(
          *this,
          [this, load](int code, const std::u16string& msg, const std::vector<std::string>& urls) {
            emit SignalGetCourseResEnd(load, code, msg, urls);
          }));
}

void ViewNoteFormEx::SlotShowNote(int load, int code, std::u16string msg,
                                  const std::vector<std::string>& urls) {
  if (load != load_) {
    return;
  }
  if (code != 0) {
    loading_->ShowLoading(false, 0, 0, 0);
    ShowTimedMsgBox(msg, QObject::tr("COMMON_HINT").toStdU16String(), 3);
    return;
  }
  // total_ must be set before the downloads start, as the arrows and the loop below take their
  // range from it.
  total_ = static_cast<int>(urls.size());
  DownloadNoteImages(urls);
}

// The loading page goes as soon as the list is known, not when the pictures are there. Downloads
// may finish in any order, so each callback carries its index i, which is the picture's place in
// urls.
void ViewNoteFormEx::DownloadNoteImages(const std::vector<std::string>& urls) {
  loading_->ShowLoading(false, 0, 0, 0);
  if (urls.empty()) {
    empty_page_->show();
    empty_page_->raise();
    return;
  }
  btn_save_->show();
  lb_image_note_->show();
  empty_page_->hide();
  const std::string folder = UTF16ToUTF8(GetFilesDir());
  const int load = load_;
  const int total = total_;
  for (int i = 0; i < total; ++i) {
    FetchStudentPicture(
        urls[i], folder,
        WeakOnGui<StudentPictureDone>(*this, [this, load, total, i](const std::string& path) {
          emit SignalDownloadNoteEnd(load, total, i, UTF8ToUTF16(path));
        }));
  }
}

void ViewNoteFormEx::SlotOnDownloadNoteEnd(int load, int /*total*/, int index,
                                           std::u16string path) {
  if (load != load_) {
    return;
  }
  // An empty path is stored too: it marks a picture that was answered without a file, which
  // ShowImageAt turns into the failure toast. Pictures other than the current one just wait here
  // until the teacher turns to them.
  pictures_.emplace(index, path);
  if (index == current_index_) {
    ShowImageAt(index);
  }
}

// Callers set current_index_ to index first, because the arrows follow current_index_. With total_
// 3, index 0 shows only the right arrow, 1 shows both and 2 only the left; with total_ 1 neither
// shows.
void ViewNoteFormEx::ShowImageAt(int index) {
  btn_right_->setVisible(current_index_ < total_ - 1);
  btn_left_->setVisible(current_index_ > 0);
  const auto it = pictures_.find(index);
  if (it == pictures_.end()) {
    // Not downloaded yet: the page left must not show a read still pending.
    picture_reads_.Forget();
    return;
  }
  // A phone's note photo takes a while to decode: it is read and scaled aside.
  picture_reads_.Post(
      [path = it->second] {
        // This part works on its own copy of the path and on QImage, which unlike QPixmap may be
        // used outside the GUI thread. An empty path or an unreadable file leaves whole null,
        // which is how OnPictureRead knows of the failure. Scaling ignores the aspect ratio to
        // fill the label exactly: 920 by 920 becomes 460 by 345.
        NotePicture note;
        if (!path.empty() && note.whole.load(QString::fromStdU16String(path))) {
          note.shown = note.whole.scaled(460, 345, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        return note;
      },
      [this](const NotePicture& note) { OnPictureRead(note); });
}

void ViewNoteFormEx::OnPictureRead(const NotePicture& note) {
  if (note.whole.isNull()) {
    ShowToast(QObject::tr("VIEW_NOTE_SHOWMSGTOAST").toStdU16String(), 3);
    return;
  }
  // The full-size picture is kept for saving; only the scaled one goes to the label.
  current_image_ = note.whole;
  lb_image_note_->setPixmap(QPixmap::fromImage(note.shown));
}

// The range is checked here as well as by hiding the arrow, since the slot is public. The index
// moves before the call because ShowImageAt reads it.
void ViewNoteFormEx::SlotShowLastImage() {
  if (current_index_ > 0) {
    ShowImageAt(--current_index_);
  }
}

void ViewNoteFormEx::SlotShowNextImage() {
  if (current_index_ < total_ - 1) {
    ShowImageAt(++current_index_);
  }
}

bool ViewNoteFormEx::eventFilter(QObject* object, QEvent* event) {
  if (object == wid_note_ && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // A click does nothing while the current picture is still downloading or when its download
    // gave no file. The press is not swallowed but goes on to the base class.
    const auto it = pictures_.find(current_index_);
    if (it != pictures_.end() && !it->second.empty()) {
      ImageViewLauncher::GetInstance().ShowImage(it->second);
    }
  }
  return BaseWindow::eventFilter(object, event);
}

void ViewNoteFormEx::SlotSaveImage() {
  // The folder is passed in and also by address, so the dialog can change where the next save
  // starts. An empty path means nothing is written.
  const QString path = AskPictureSavePath(QObject::tr("COMMON_SAVE"), save_folder_, &save_folder_);
  if (!path.isEmpty()) {
    SaveCurrentImage(path);
  }
}

void ViewNoteFormEx::SaveCurrentImage(const QString& path) {
  SavePictureAside(*this, current_image_, path, [](bool saved) {
    if (!saved) {
      ShowTimedMsgBox(QObject::tr("VIEW_NOTE_SHOWAUTOCLOSEMSGBOX_MSG").toStdU16String(), u"提示",
                      3);
    }
  });
}

ViewNoteFormEx* ShowViewNoteForm(const std::string& course_id, const std::string& course_type) {
  auto* window = qobject_cast<ViewNoteFormEx*>(WindowRegistry::GetInstance().GetWindow(
      ViewNoteFormEx::kWindowKey, ViewNoteFormEx::kWindowKey));
  // The cast gives null both when no window is registered and when the one found is of another
  // class.
  if (window == nullptr) {
    window = new ViewNoteFormEx(course_id, course_type);
    window->Create();
  }
  if (!window->Shows(course_id, course_type)) {
    window->LoadNote(course_id, course_type);
  }
  // Calling show() on a visible window does nothing, so it is hidden first to be shown anew.
  window->hide();
  window->show();
  return window;
}
