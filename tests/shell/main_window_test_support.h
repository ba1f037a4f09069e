#pragma once

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <string>
#include <vector>

#include "foundation/app_config.h"
#include "shell/main_window/main_window.h"
#include "shell/main_window/main_window_pages.h"
#include "shell/main_window/main_window_services.h"
#include "shell/navigation/stack_widget_manager.h"
#include "ui_kit/msg_box.h"

// A main window over recording page slots and services: each step a page or a
// service is asked for lands in calls, in order.
class MainWindowFixture {
public:
  MainWindowFixture() {
    saved_pages_ = GetMainWindowPages();
    // Requests fail at once on a closed local port: no test reaches a service.
    AppConfig::SetApiHost("https://127.0.0.1:1");
    AppConfig::SetHost("API_POSTER_HOST", "https://127.0.0.1:1");
    for (int page = 0; page < kPluggablePageCount; ++page) {
      PlugRecordingPage(page);
    }
    MainWindowServices& services = GetMainWindowServices();
    services.logout_all_clients.Set([this] { calls.push_back("logout all"); });
    services.restart_program.Set([this](const QStringList&) { calls.push_back("restart"); });
    services.close_open_lessons.Set([this] { calls.push_back("close lessons"); });
    services.quit_program.Set([this] { calls.push_back("quit"); });
    services.register_logout = [this](AccountObserver observer) {
      logout_observer = observer;
      return [this] { calls.push_back("logout observer removed"); };
    };
    services.register_login_result = [this](AccountObserver observer) {
      login_observer = observer;
      return [this] { calls.push_back("login observer removed"); };
    };
  }

  ~MainWindowFixture() {
    if (window) {
      window->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    GetMainWindowPages() = saved_pages_;
    GetMainWindowServices() = MainWindowServices();
    StackWidgetManager::GetInstance()->Clear();
  }

  // Pages that record activation (page, sub) and leaving.
  void PlugRecordingPage(int page) {
    MainWindowPage& slot = GetMainWindowPages()[page];
    slot.create = [](QWidget* parent) { return new QWidget(parent); };
    slot.activate = [this, page](QWidget*, int sub, void*) {
      calls.push_back("activate " + std::to_string(page) + "/" + std::to_string(sub));
    };
    slot.leave = [this, page](QWidget*) { calls.push_back("leave " + std::to_string(page)); };
  }

  MainWindow* Open() {
    window = new MainWindow(nullptr);
    window->Create();
    window->show();
    calls.clear();
    return window;
  }

  // Answers the next modal box (OK, or its close button) once it is up.
  static void AnswerNextBox(bool ok) {
    QTimer::singleShot(0, [ok] {
      auto* box = qobject_cast<MsgBox*>(QApplication::activeModalWidget());
      if (box != nullptr) {
        (ok ? box->OkButton() : box->CloseButton())->click();
      }
    });
  }

  std::vector<std::string> calls;
  AccountObserver logout_observer;
  AccountObserver login_observer;
  QPointer<MainWindow> window;

private:
  MainWindowPageTable saved_pages_;
};
