#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <string>

#include "ui_kit/base_window.h"

class QCheckBox;
class QLabel;
class QPushButton;

// Shown in the run after a crash: apologises, shows the error code, uploads
// the program log and leads to the login window or quits.
class CrashFormEx : public BaseWindow {
  Q_OBJECT

public:
  static constexpr char16_t kClassName[] = u"CrashFormEx";
  // The program-log upload (user id, content); the log facade's unless replaced.
  using ProgramLogUploader = std::function<void(int64_t user_id, const std::string& content)>;
  static void SetProgramLogUploader(ProgramLogUploader uploader);

  CrashFormEx(const QString& error_code, const std::u16string& dump_path,
              const std::u16string& user_id, QWidget* parent);

  std::u16string GetWindowClassName() const override { return kClassName; }
  std::u16string GetWindowId() const override { return kClassName; }
  void InitWindow() override;

  QLabel* ErrorCodeLabel() const { return lb_error_code_; }
  QCheckBox* RestartBox() const { return cb_restart_; }
  QPushButton* ConfirmButton() const { return btn_confirm_; }

public slots:
  void SlotMin();
  void SlotClose();
  void SlotConfirm();

private:
  void BuildForm();

  QString error_code_;
  std::u16string dump_path_;
  std::u16string user_id_;

  QWidget* outside_widget_ = nullptr;
  QLabel* lb_title_ = nullptr;
  QLabel* lb_apologize_ = nullptr;
  QLabel* lb_baogao_ = nullptr;
  QLabel* lb_error_code_ = nullptr;
  QCheckBox* cb_restart_ = nullptr;
  QPushButton* btn_min_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QPushButton* btn_confirm_ = nullptr;
};

// Shows the crash window, building it only when none is open.
CrashFormEx* ShowCrashForm(const QString& error_code, const std::u16string& dump_path,
                           const std::u16string& user_id, QWidget* parent);
