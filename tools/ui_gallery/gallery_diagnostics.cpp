/*
 * Builds the crash, feedback and update windows in the states worth seeing, each initialized first
 * and then filled through its own widgets or slots. The update window also appears in
 * mid-download, with the fetch replaced so that no network is used.
 */
#include <QCheckBox>
#include <QTextEdit>

#include "diagnostics/ui/crash_form_ex.h"
#include "diagnostics/ui/feedback_form_ex.h"
#include "diagnostics/ui/update_form_ex.h"
#include "gallery.h"

namespace {

QWidget* MakeCrashForm() {
  auto* window = new CrashFormEx("c0000005", u"", u"0", nullptr);
  window->InitWindow();
  window->RestartBox()->setChecked(true);
  return window;
}

QWidget* MakeFeedbackForm() {
  auto* window = new FeedbackFormEx();
  window->InitWindow();
  return window;
}

QWidget* MakeFeedbackFormFilled() {
  auto* window = new FeedbackFormEx();
  window->InitWindow();
  // The sentence has 16 characters, so eight copies give 128, enough to show the editor with a
  // longer text.
  window->ContentEdit()->setPlainText(
      QString::fromUtf8("上课时白板偶尔卡顿，希望能优化。").repeated(8));
  return window;
}

// Returns the concrete type rather than QWidget, so that the downloading page can go on to drive
// its slots.
UpdateFormEx* MakeUpdateWindow(bool force) {
  UpdateInfo info;
  info.version = "4_1_5";
  info.updateLog = "1. 优化课堂白板的流畅度\n2. 修复若干已知问题\n3. 新增意见反馈入口";
  info.force = force;
  auto* window = new UpdateFormEx(info, nullptr);
  window->InitWindow();
  return window;
}

QWidget* MakeUpdateForm() { return MakeUpdateWindow(false); }

QWidget* MakeUpdateFormForcedDownloading() {
  UpdateFormEx* window = MakeUpdateWindow(true);
  // This fetch ignores its callbacks and never reports progress or an end. It has to be set before
  // SlotUpdate starts the download; the 40 below is then the only progress shown.
  window->SetFetch([](const std::string&, const std::string&,
                      const std::function<void(const std::string&)>&,
                      const std::function<void(double, double, double, double)>&) {});
  window->SlotUpdate();
  window->SlotSetProgress(40);
  return window;
}

const bool kRegistered =
    RegisterGalleryPage("crash_form", &MakeCrashForm) &&
    RegisterGalleryPage("feedback_form", &MakeFeedbackForm) &&
    RegisterGalleryPage("feedback_form_filled", &MakeFeedbackFormFilled) &&
    RegisterGalleryPage("update_form", &MakeUpdateForm) &&
    RegisterGalleryPage("update_form_forced_downloading", &MakeUpdateFormForcedDownloading);

}  // namespace
