#pragma once

#include <QString>

#include "diagnostics/update/update_package.h"
#include "foundation/records/update_info.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class QLabel;
class QProgressBar;
class QPushButton;

// Offers a newer client: download, check, unpack and start its installer, or
// decline for the login window. A forced update cannot be declined.
class UpdateFormEx : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char16_t kClassName[] = u"UpdateFormEx";

  UpdateFormEx(const UpdateInfo& info, QWidget* parent);

  std::u16string GetWindowClassName() const override { return kClassName; }
  std::u16string GetWindowId() const override { return kClassName; }
  void InitWindow() override;

  // Tests stand in for the download and the installer start.
  using Fetch =
      std::function<void(const std::string& url, const std::string& folder,
                         const std::function<void(const std::string&)>& done,
                         const std::function<void(double, double, double, double)>& progress)>;
  void SetFetch(Fetch fetch) { fetch_ = std::move(fetch); }
  void SetLauncher(update_package::Launcher launcher) { launcher_ = std::move(launcher); }
  void SetUpdatesFolder(const std::string& folder) { updates_folder_ = folder; }

  // Percent of a progress report; -1 while the total is unknown.
  static int ProgressPercent(double download_total, double downloaded);
  // Every byte that is not a digit shown as a point.
  static std::string DisplayVersion(std::string version);

  const std::u16string& InstallerPath() const { return installer_path_; }
  QPushButton* UpdateButton() const { return btn_update_; }
  QPushButton* CancelButton() const { return btn_cancel_; }
  QPushButton* CancelUpdateButton() const { return btn_cancel_update_; }
  QProgressBar* ProgressBar() const { return progress_bar_; }
  QLabel* VersionLabel() const { return lb_for_windows_update_num_; }

signals:
  void SignalSetProgress(int percent);
  void SignalDownLoadSuccess(QString path);

public slots:
  void SlotSetProgress(int percent);
  void SlotDownLoadSuccess(QString path);
  void SlotUnCompressSuccess(QString path);
  void SlotUpdate();
  void SlotCancel();
  void SlotCancelUpdate();
  void SlotClose();
  void SlotMin();

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildForm();
  void ShowFailure();

  UpdateInfo info_;
  std::u16string installer_path_;
  std::string updates_folder_;
  Fetch fetch_;
  update_package::Launcher launcher_;

  QWidget* outside_widget_ = nullptr;
  QLabel* lb_update_num_ = nullptr;
  QLabel* lb_for_windows_update_num_ = nullptr;
  QLabel* lb_log_ = nullptr;
  QProgressBar* progress_bar_ = nullptr;
  QPushButton* btn_min_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QPushButton* btn_cancel_update_ = nullptr;
  QPushButton* btn_cancel_ = nullptr;
  QPushButton* btn_update_ = nullptr;
};

// Shows the open update window unchanged, or builds one for the record.
UpdateFormEx* ShowUpdateForm(const UpdateInfo& info, QWidget* parent);
