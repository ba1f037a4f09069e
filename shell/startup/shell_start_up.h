#pragma once

#include <QPixmap>
#include <QString>
#include <QStringList>
#include <memory>

#include "foundation/app_config_file.h"
#include "foundation/base_thread_manager.h"

class StartUpPlan;
class StartUpWindow;

// The shell's own steps of start-up and shut-down, and the objects that live
// for the whole run: the splash and the task threads.
class ShellStartUp {
public:
  ShellStartUp(const AppConfigFile& config, const QString& config_path,
               const QStringList& arguments);
  ~ShellStartUp();

  void FillSteps(StartUpPlan& plan);

private:
  void FillServiceSteps(StartUpPlan& plan);
  void FillWindowSteps(StartUpPlan& plan);

  AppConfigFile config_;
  QString config_path_;
  QStringList arguments_;
  BaseThreadManager threads_;
  QPixmap splash_pixmap_;
  std::unique_ptr<StartUpWindow> splash_;
};
