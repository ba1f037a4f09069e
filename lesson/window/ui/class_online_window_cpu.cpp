// The CPU and memory watch of the lesson window.
#include <algorithm>
#include <thread>

#include "diagnostics/syscheck/detect_system_manager.h"
#include "foundation/class_online_log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"
#include "lesson/window/ui/class_online_window.h"
#include "ui_kit/message_facade.h"

namespace {

// Limits the log to the five largest processes, while the list itself keeps its full length.
constexpr size_t kLoggedProcesses = 5;
// A total at or below this counts as no measurement and not as an idle machine.
constexpr double kNoSample = 0.0001;

}  // namespace

void ClassOnlineWindow::StartCpuWatch() {
  // Stops the task of an earlier call, so that a single repeating sampler remains.
  cpu_sampler_task_.Cancel();
  // Copied to a local so that the task captures the number and never reads the window from another
  // thread.
  const int pid = process_id_;
  const CpuReport report = WeakOnGui<void(CpuResult)>(*this, [this](CpuResult result) {
    // The report may have waited in the queue while closing began, so the flag is tested on
    // delivery.
    if (!IsClosing()) {
      emit SignalCheckCpu(result);
    }
  });
  PostRepeatedTask(
      kThreadApi,
      cpu_sampler_task_.ToWeakCallback(StdClosure([report, pid] { StartCpuSampler(report, pid); })),
      kCpuIntervalUs);
}

// The sampler thread holds only the report and the process id: the window may be
// deleted while it samples, and its result reaches the window on the GUI thread.
void ClassOnlineWindow::StartCpuSampler(const CpuReport& report, int pid) {
  // Captures by value give the detached thread its own copies, which stay valid after this
  // function and the repeating task are gone.
  std::thread([report, pid] { SampleCpu(report, pid); }).detach();
}

void ClassOnlineWindow::SampleCpu(const CpuReport& report, int pid) {
  CpuResult result = DetectSystemManager::GetInstance().CheckCpuAndMemory(pid);
  // Without this, an unusable reading would be logged and its memory load could even raise a
  // warning.
  if (result.systemCpuUse <= kNoSample) {
    return;
  }
  // Puts the largest private memory first, which the log relies on when it takes only the leading
  // entries. Sorting here keeps the work off the GUI thread.
  std::stable_sort(result.processes.begin(), result.processes.end(),
                   [](const ProcessRecord& a, const ProcessRecord& b) {
                     return a.privateMemory > b.privateMemory;
                   });
  report(result);
}

void ClassOnlineWindow::SlotCheckCpu(CpuResult result) {
  if (IsClosing()) {
    return;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"CPU and Memory******************************************");
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"total cpu: {0}%")
      .AppendInt64(static_cast<int64_t>(result.systemCpuUse));
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"total memory: {0}%").AppendInt64(result.memoryLoad);
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"current process name: {0}, cpu: {1}, memory: {2}")
      .AppendText(result.targetName)
      .AppendInt64(static_cast<int64_t>(result.targetCpuUse))
      .AppendInt64(result.targetPrivateMemory);
  // Guards against a list shorter than five, including an empty one.
  const size_t count = std::min(kLoggedProcesses, result.processes.size());
  for (size_t i = 0; i < count; ++i) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"process name: {0}, memory: {1}")
        .AppendText(result.processes[i].name)
        .AppendInt64(result.processes[i].privateMemory);
  }
  const bool overloaded =
      result.systemCpuUse >= kCpuWarnPercent || result.memoryLoad >= kMemoryWarnPercent;
  const int64_t now = NowSeconds();
  // With lasting overload and samples 180 seconds apart, a warning at 0 silences those at 180, 360
  // and 540, and the next appears at about 720.
  if (!overloaded || now - last_cpu_warning_time_ <= kCpuWarnSeconds) {
    return;
  }
  // Stored before the box opens, so a sample handled while it is showing already falls in the
  // quiet period.
  last_cpu_warning_time_ = now;
  ShowMsgBox(QObject::tr("CLASS_ONLINE_CPU_OVER_MSGBOX").toStdU16String(), {},
             QObject::tr("COMMON_HINT").toStdU16String(), QObject::tr("COMMON_OK").toStdU16String(),
             std::u16string(), false, false);
}
