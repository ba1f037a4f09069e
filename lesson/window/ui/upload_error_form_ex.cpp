/*
 * Works through a list of pictures in order, passing on those that have an address and uploading
 * the others in batches. Start moves processed_ forward and returns once a batch is handed to the
 * uploader; the uploader's reply arrives as a signal, and its slot calls Start again to go on from
 * there. pending_ links each uploaded path to its error id until the result comes. Cancelling sets
 * cancelled_, which keeps Start from handing out more.
 */
#include "lesson/window/ui/upload_error_form_ex.h"

#include <json/value.h>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/file_util.h"
#include "foundation/queued_on_gui.h"
#include "foundation/styled_json.h"
#include "lesson/window/lesson_window_calls.h"
#include "lesson/window/ui/notice_parts.h"

namespace {

// A row of widgets centred between two stretches, below a top margin.
QHBoxLayout* CentredRow(QVBoxLayout* column, int top_margin) {
  // Only the left stretch is added here. The caller adds its widgets and then the right stretch;
  // without that one the row would sit at the right edge.
  auto* row = new QHBoxLayout;
  row->setContentsMargins(0, top_margin, 0, 0);
  row->setSpacing(0);
  row->addStretch();
  column->addLayout(row);
  return row;
}

}  // namespace

UploadErrorFormEx::UploadErrorFormEx(int64_t callee_id, const std::vector<ErrorPictureItem>& items,
                                     QWidget* parent)
    : QWidget(parent), items_(items), callee_id_(callee_id) {
  qRegisterMetaType<UploadImage>("UploadImage");
  qRegisterMetaType<std::vector<UploadImage>>("std::vector<UploadImage>");
  qRegisterMetaType<std::vector<std::string>>("std::vector<std::string>");
  BuildForm();
  connect(cancel_, &QPushButton::clicked, this, &UploadErrorFormEx::SlotClickCancel);
  connect(this, &UploadErrorFormEx::SignalUploadImageSuccess, this,
          &UploadErrorFormEx::SlotUploadImageSuccess);
  connect(this, &UploadErrorFormEx::SignalUploadImageFail, this,
          &UploadErrorFormEx::SlotUploadImageFail);
  connect(this, &UploadErrorFormEx::SignalUploadSignalSuccess, this,
          &UploadErrorFormEx::SlotUploadSignalSuccess);
  // Bound at construction, so the callbacks are in place before Start hands out the first batch.
  BindUploader();
}

UploadErrorFormEx::~UploadErrorFormEx() = default;

void UploadErrorFormEx::BuildForm() {
  setObjectName("UploadErrorForm");
  setFixedSize(kWidth, kHeight);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  auto* title = new QFrame(this);
  title->setObjectName("fr_26");
  title->setFixedSize(kWidth, 36);
  auto* title_row = new QHBoxLayout(title);
  title_row->setContentsMargins(13, 0, 0, 0);
  title_row->addWidget(MakeNamedLabel("lb_text_505", QString::fromUtf8("上传图片"), title));
  title_row->addStretch();
  column->addWidget(title);

  auto* body = new QFrame(this);
  body->setObjectName("fr_27");
  column->addWidget(body, 1);
  auto* rows = new QVBoxLayout(body);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);

  QHBoxLayout* status = CentredRow(rows, 40);
  count_label_ = MakeNamedLabel("lb_text_307", QStringLiteral("0"), body);
  total_label_ = MakeNamedLabel("lb_text_307", QString::number(items_.size()), body);
  for (QLabel* label : {MakeNamedLabel("lb_text_307", QString::fromUtf8("正在上传图片中..."), body),
                        MakeNamedLabel("lb_text_307", QString::fromUtf8("（"), body), count_label_,
                        MakeNamedLabel("lb_text_307", QStringLiteral("/"), body), total_label_,
                        MakeNamedLabel("lb_text_307", QString::fromUtf8("）"), body)}) {
    status->addWidget(label);
  }
  status->addStretch();

  progress_ = new QProgressBar(body);
  progress_->setObjectName("pro_error_upload");
  progress_->setFixedSize(381, 14);
  progress_->setRange(0, 100);
  progress_->setValue(0);
  progress_->setTextVisible(false);
  QHBoxLayout* progress_row = CentredRow(rows, 32);
  progress_row->addWidget(progress_);
  progress_row->addStretch();

  cancel_ = new QPushButton(QString::fromUtf8("取消上传"), body);
  cancel_->setObjectName("btn_39");
  cancel_->setFixedSize(118, 40);
  cancel_->setCursor(Qt::PointingHandCursor);
  QHBoxLayout* cancel_row = CentredRow(rows, 26);
  cancel_row->addWidget(cancel_);
  cancel_row->addStretch();

  QHBoxLayout* note_row = CentredRow(rows, 23);
  note_row->addWidget(MakeNamedLabel(
      "lb_text_307", QString::fromUtf8("取消上传后，已上传完成的图片不会被删除"), body));
  note_row->addStretch();
  rows->addStretch();
}

void UploadErrorFormEx::BindUploader() {
  const auto& bind = GetLessonWindowCalls().bind_error_uploader;
  if (!bind) {
    return;
  }
  LessonWindowCalls::ErrorUploadCallbacks callbacks;
  // The three callbacks only emit signals; the work is done in the slots connected in the
  // constructor.
  callbacks.on_result = WeakOnGui<void(UploadImage)>(
      *this, [this](const UploadImage& image) { emit SignalUploadSignalSuccess(image); });
  callbacks.on_finish = WeakOnGui<void(std::vector<UploadImage>)>(
      *this,
      [this](const std::vector<UploadImage>& images) { emit SignalUploadImageSuccess(images); });
  callbacks.on_api_fail = WeakOnGui<void(std::u16string)>(
      *this, [this](const std::u16string& message) { emit SignalUploadImageFail(message); });
  bind(callee_id_, std::move(callbacks));
}

void UploadErrorFormEx::Start() {
  const int total = static_cast<int>(items_.size());
  // Handles runs of items so that addresses leave in list order. With web a, local b, web c, the
  // first call emits a, uploads b and returns with processed_ at 2; the result for b emits its
  // address and calls Start, which emits c and finishes.
  while (!cancelled_) {
    std::vector<std::string> addresses;
    while (processed_ < total && !items_[processed_].NeedsUpload()) {
      addresses.push_back(items_[processed_].source);
      ++processed_;
      // Whole percent, rounded down: 2 of 3 gives 66. An empty list never gets here, so there is
      // no division by zero.
      progress_->setValue(processed_ * 100 / total);
    }
    count_label_->setText(QString::number(processed_));
    if (!addresses.empty()) {
      emit SignalUploadErrorSuccess(addresses);
    }
    // Missing files count as processed: the uploader would skip them silently.
    std::vector<std::u16string> paths;
    while (processed_ < total && items_[processed_].NeedsUpload()) {
      const ErrorPictureItem& item = items_[processed_];
      ++processed_;
      if (FilePathExists(item.localPath, false)) {
        paths.push_back(item.localPath);
        pending_.push_back({item.errorId, item.localPath});
      }
    }
    const auto& upload = GetLessonWindowCalls().upload_error_pictures;
    if (!paths.empty() && upload) {
      upload(paths);
    }
    if (processed_ >= total) {
      emit SignalUploadFinish();
      return;
    }
    // Wait for the batch's result. If all files of the run were missing, no result will come, so
    // the loop goes on with the next run itself.
    if (!paths.empty()) {
      return;
    }
  }
}

// Removes the first entry with this path and gives its error id; error_id is left alone when
// nothing matches. A path queued twice with ids 7 and 8 gives 7 to the first result and 8 to the
// second, because each match is erased.
bool UploadErrorFormEx::TakePending(const std::u16string& path, int64_t* error_id) {
  for (auto it = pending_.begin(); it != pending_.end(); ++it) {
    if (it->localPath == path) {
      *error_id = it->errorId;
      pending_.erase(it);
      return true;
    }
  }
  return false;
}

void UploadErrorFormEx::SlotUploadImageSuccess(const std::vector<UploadImage>& images) {
  Json::Value entries(Json::arrayValue);
  std::vector<std::string> addresses;
  bool ours = false;
  for (const UploadImage& image : images) {
    int64_t error_id = 0;
    // Results for paths that are not pending belong to some other upload. If none of them is ours,
    // Start must not run, or the next batch would go out early.
    if (!TakePending(image.filePath, &error_id)) {
      continue;
    }
    ours = true;
    // A failed upload has no address to give the error book or the lesson.
    if (!image.success || image.url.empty()) {
      continue;
    }
    Json::Value entry;
    entry["error_id"] = Json::Int64(error_id);
    entry["error_url"] = image.url;
    entries.append(entry);
    addresses.push_back(image.url);
  }
  const auto& post = GetLessonWindowCalls().post_update_error_books;
  // Done before the cancel check, so pictures that were uploaded before a cancel still reach the
  // error book. The text is an array of objects, each with an error_id and an error_url.
  if (!entries.empty() && post) {
    post(std::to_string(callee_id_), StyledJsonText(entries));
  }
  if (cancelled_ || !ours) {
    return;
  }
  // Emitted before Start, which may emit the addresses of later items; the other order would mix
  // up the list.
  if (!addresses.empty()) {
    emit SignalUploadErrorSuccess(addresses);
  }
  Start();
}

// The failed batch is not tried again, as processed_ is already past it; Start goes on with what
// follows. After a cancel the call does nothing.
void UploadErrorFormEx::SlotUploadImageFail(std::u16string) { Start(); }

void UploadErrorFormEx::SlotUploadSignalSuccess(UploadImage) {}

void UploadErrorFormEx::SlotClickCancel() {
  // Stops further batches but does not call back one already handed to the uploader.
  cancelled_ = true;
  emit SignalUploadFinish();
}
