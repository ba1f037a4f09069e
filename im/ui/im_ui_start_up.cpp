/*
 * Connects the chat module to the rest of the program by filling slots that other modules own.
 * StartImUi stores callables in the page table, the main window services and the lesson window
 * ports, so those modules reach the chat windows without including them.
 */
#include "im/ui/im_ui_start_up.h"

#include <memory>

#include "im/model/base_session_info.h"
#include "im/model/message_view_controller.h"
#include "im/model/session_controller.h"
#include "im/ui/capture/capture_session.h"
#include "im/ui/message_centre/message_main_form.h"
#include "lesson/window/lesson_window_ports.h"
#include "shell/main_window/main_window_services.h"

MainWindowPage MessagesPageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) { return new MessageMainForm(parent); };
  slot.activate = [](QWidget* page, int /*sub*/, void* data) {
    // Takes ownership before anything else runs, so the record is deleted however the function
    // ends. A switch without a record passes null, and then the list is only loaded.
    std::unique_ptr<BaseSessionInfo> session(static_cast<BaseSessionInfo*>(data));
    static_cast<MessageMainForm*>(page)->LoadData();
    if (session != nullptr) {
      SessionController::GetInstance()->OpenSession(session->GetSessionId(), session->session_type);
    }
  };
  return slot;
}

void StartImUi() {
  GetMainWindowPages()[kPageMessages] = MessagesPageSlot();
  GetMainWindowServices().register_unread_count = [](std::function<void(int)> observer) {
    return MessageViewController::GetInstance()->RegisterUnreadCountObserver(observer);
  };
  GetLessonWindowPorts().start_capture = [](std::function<void(const QPixmap&)> captured,
                                            std::function<void()> cancelled) {
    StartCaptureSession(std::move(captured), std::move(cancelled));
  };
}
