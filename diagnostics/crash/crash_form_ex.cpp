/*
 * Shows the crash notice and lets the user quit or go back to the login window. Constructing the
 * window builds the widgets and at once hands the program log to the uploader, before anything is
 * displayed. InitWindow then fills in the texts, fixes the sizes and connects the buttons.
 * ShowCrashForm reuses a registered window, so a repeated call does not start a second upload.
 */
#include "diagnostics/crash/crash_form_ex.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "diagnostics/log/log_facade.h"
#include "diagnostics/update/form_widgets.h"
#include "diagnostics/update/window_exits.h"
#include "foundation/string_util.h"
#include "foundation/widget_effects.h"
#include "ui_kit/window_registry.h"

namespace {

CrashFormEx::ProgramLogUploader& Uploader() {
  // A function-local static is built on first use, so SetProgramLogUploader can replace this
  // default before a window exists. The default goes through LogFacade, which does the work on a
  // thread of its own.
  static CrashFormEx::ProgramLogUploader uploader = [](int64_t id, const std::string& content) {
    LogFacade::GetInstance().UploadProgramLog(id, content);
  };
  return uploader;
}

QLabel* MakeRule(QWidget* parent) {
  QLabel* rule = MakeNamedLabel("lb_seprator_4", parent);
  rule->setFixedHeight(1);
  return rule;
}

}  // namespace

// Takes effect for windows constructed afterwards, because the constructor is what calls the
// uploader. An empty function turns the upload off.
void CrashFormEx::SetProgramLogUploader(ProgramLogUploader uploader) {
  Uploader() = std::move(uploader);
}

CrashFormEx::CrashFormEx(const QString& error_code, const std::u16string& dump_path,
                         const std::u16string& user_id, QWidget* parent)
    : BaseWindow(parent), error_code_(error_code), dump_path_(dump_path), user_id_(user_id) {
  // InitWindow uses the widgets made here, so they have to exist before it runs.
  BuildForm();
  int64_t id = 0;
  StringToInt64W(user_id_, &id);
  if (Uploader()) {
    Uploader()(id, "pc_crash_log");
  }
}

void CrashFormEx::BuildForm() {
  auto* large_layout = new QVBoxLayout(this);
  large_layout->setSpacing(0);
  // The 5 pixel border around the content is where the drop shadow is drawn.
  large_layout->setContentsMargins(5, 5, 5, 5);
  outside_widget_ = new QWidget(this);
  outside_widget_->setObjectName("outside_widget");
  large_layout->addWidget(outside_widget_);
  auto* main_layout = new QVBoxLayout(outside_widget_);
  main_layout->setSpacing(0);
  main_layout->setContentsMargins(0, 0, 0, 0);

  auto* title_bar = new QWidget(outside_widget_);
  title_bar->setObjectName("wid_title");
  title_bar->setAttribute(Qt::WA_StyledBackground);
  // Same width as the content widget fixed in InitWindow; change both together.
  title_bar->setFixedSize(520, 40);
  auto* top_layout = new QHBoxLayout(title_bar);
  top_layout->setSpacing(15);
  top_layout->setContentsMargins(15, 0, 15, 0);
  QLabel* title_icon = MakeNamedLabel("lb_icon_crash", title_bar);
  title_icon->setFixedSize(22, 21);
  lb_title_ = MakeNamedLabel("lb_text_6", title_bar);
  btn_min_ = MakeNamedButton("btn_min_type_300", QSize(18, 18), title_bar);
  btn_close_ = MakeNamedButton("btn_close_type_1", QSize(18, 18), title_bar);
  top_layout->addWidget(title_icon);
  top_layout->addWidget(lb_title_);
  top_layout->addStretch();
  top_layout->addWidget(btn_min_);
  top_layout->addWidget(btn_close_);
  main_layout->addWidget(title_bar);

  auto* apology_row = new QHBoxLayout();
  apology_row->setSpacing(13);
  apology_row->setContentsMargins(34, 25, 34, 25);
  QLabel* icon = MakeNamedLabel("lb_icon_warning", outside_widget_);
  icon->setFixedSize(43, 43);
  lb_apologize_ = MakeNamedLabel("lb_text_21", outside_widget_);
  apology_row->addWidget(icon);
  apology_row->addWidget(lb_apologize_);
  apology_row->addStretch();
  main_layout->addLayout(apology_row);

  auto* report_rows = new QVBoxLayout();
  report_rows->setSpacing(25);
  report_rows->setContentsMargins(34, 0, 34, 0);
  report_rows->addWidget(MakeRule(outside_widget_));
  auto* report_inner = new QVBoxLayout();
  report_inner->setSpacing(20);
  lb_baogao_ = MakeNamedLabel("lb_baogao", outside_widget_);
  lb_baogao_->setWordWrap(true);
  // The text wraps inside a fixed height, so a longer translation does not push the rows below it
  // down.
  lb_baogao_->setFixedHeight(45);
  lb_error_code_ = MakeNamedLabel("lb_text_4", outside_widget_);
  // The error code comes from the caller; plain text keeps characters such as < from being read as
  // markup.
  lb_error_code_->setTextFormat(Qt::PlainText);
  report_inner->addWidget(lb_baogao_);
  report_inner->addWidget(lb_error_code_);
  report_rows->addLayout(report_inner);
  report_rows->addWidget(MakeRule(outside_widget_));
  main_layout->addLayout(report_rows);

  auto* confirm_row = new QHBoxLayout();
  confirm_row->setContentsMargins(34, 17, 34, 17);
  cb_restart_ = new QCheckBox(outside_widget_);
  cb_restart_->setObjectName("cb_1");
  // Unchecked by default, so confirming without touching the box quits the program.
  cb_restart_->setChecked(false);
  btn_confirm_ = MakeNamedButton("btn_16", QSize(68, 36), outside_widget_);
  confirm_row->addWidget(cb_restart_);
  confirm_row->addStretch();
  confirm_row->addWidget(btn_confirm_);
  main_layout->addLayout(confirm_row);
  main_layout->addStretch();
}

void CrashFormEx::InitWindow() {
  // Together with the frameless flag this leaves the border around the content see-through, so
  // that the shadow shows instead of a window background.
  setAttribute(Qt::WA_TranslucentBackground);
  setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
  btn_confirm_->setText(QObject::tr("COMMON_OK"));
  cb_restart_->setText(QObject::tr("CRASH_FORM_CB_RESTART"));
  lb_title_->setText(QObject::tr("CRASH_FORM_LB_TITLE"));
  lb_apologize_->setText(QObject::tr("CRASH_FORM_LB_APOLOGIZE"));
  lb_baogao_->setText(QObject::tr("CRASH_FORM_LB_BAOGAO"));
  lb_error_code_->setText(QObject::tr("CRASH_FORM_LB_ERROR_CODE"));

  // The content size plus the 5 pixel margin on both sides: 520 + 10 by 320 + 10.
  setFixedSize(530, 330);
  outside_widget_->setFixedSize(520, 320);
  FillWhite(outside_widget_);
  SetDropShadow(0, 2, 6, QColor(0, 0, 0, 20), outside_widget_);

  connect(btn_min_, &QPushButton::clicked, this, &CrashFormEx::SlotMin);
  connect(btn_close_, &QPushButton::clicked, this, &CrashFormEx::SlotClose);
  connect(btn_confirm_, &QPushButton::clicked, this, &CrashFormEx::SlotConfirm);
  // The text that is finally shown: the translated prefix followed by the code given to the
  // constructor.
  lb_error_code_->setText(QObject::tr("CRASH_FORM_LB_ERROR_CODE_LEFT") + error_code_);
}

void CrashFormEx::SlotMin() { showMinimized(); }

void CrashFormEx::SlotClose() {
  // Hidden first, so the window is gone from the screen while the program shuts down.
  hide();
  QuitApplication();
}

// Without the restart box this is the same as closing and ends the program. With it, the process
// keeps running and the login window takes over.
void CrashFormEx::SlotConfirm() {
  if (!cb_restart_->isChecked()) {
    SlotClose();
    return;
  }
  // Opened before this window closes, so that there is still a window open; by default Qt quits
  // when the last one is closed.
  OpenMainLoginForm();
  close();
}

// An open window is found by its class name, which also serves as its id. It keeps the error code
// it was created with, and the arguments of the later call are not used.
CrashFormEx* ShowCrashForm(const QString& error_code, const std::u16string& dump_path,
                           const std::u16string& user_id, QWidget* parent) {
  auto* window = qobject_cast<CrashFormEx*>(
      WindowRegistry::GetInstance().GetWindow(CrashFormEx::kClassName, CrashFormEx::kClassName));
  if (window == nullptr) {
    window = new CrashFormEx(error_code, dump_path, user_id, parent);
    window->Create();
  }
  window->show();
  return window;
}
