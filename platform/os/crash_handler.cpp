/*
 * Captures a fatal signal, records the crashed thread's state in a file and can launch the program
 * again. Install fills the global state, builds the argument vector and only then registers the
 * handler, so the handler works from finished buffers. On a signal, OnFatalSignal builds the file
 * name, writes the dump, forks the new instance if allowed and raises the signal again. The
 * argument vector points into the global buffers, so text changed later reaches the next restart
 * without a rebuild.
 */
#include "platform/os/crash_handler.h"

#define UNW_LOCAL_ONLY
#include <fcntl.h>
#include <libunwind.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/ucontext.h>
#include <unistd.h>

#include <QDir>
#include <atomic>
#include <cstring>
#include <ctime>

#include "platform/os/crash_arguments.h"
#include "platform/os/crash_dump_writer.h"

namespace crash_handler {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr size_t kAltStackSize = 256 * 1024;
constexpr int kMaxFrames = 64;
constexpr size_t kStackBytes = 1024;

// Everything the handler needs is prepared here beforehand, so the handler
// itself never allocates.
struct State {
  char program[PATH_MAX] = {};
  char folder[PATH_MAX] = {};
  // The extra 32 bytes hold the 21-character file name after the longest folder.
  char dump_path[PATH_MAX + 32] = {};
  char account[256] = {};
  char user_id[64] = {};
  // Filled by the handler, since the signal is not known earlier.
  char err_code[20] = {};
  char retry_time[24] = {};
  int64_t utc_offset = 0;
  char extra[kMaxExtraArguments][PATH_MAX] = {};
  bool restart = false;
  // Eleven fixed entries and the closing null make 12; the extra arguments come on top.
  char* argv[12 + kMaxExtraArguments] = {};
};

State g_state;
// Shared by all threads and never cleared, so one crash per process gets a dump and a restart.
std::atomic<bool> g_entered{false};

// Longer text is cut to out_size - 1 bytes, so the result is always terminated.
void CopyText(char* out, size_t out_size, const std::string& text) {
  const size_t n = text.size() < out_size - 1 ? text.size() : out_size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = '\0';
}

// Appends behind the existing terminator, so out must already hold a terminated string. Text that
// does not fit is cut.
void AppendText(char* out, size_t out_size, const char* text) {
  size_t at = std::strlen(out);
  while (*text != '\0' && at + 1 < out_size) {
    out[at++] = *text++;
  }
  out[at] = '\0';
}

// Writes exactly width digits from right to left with leading zeros and no terminator, so it can
// fill fields of a prepared text: 7 at width 2 gives "07".
void Digits(char* out, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void CivilFromDays(int64_t days, int* year, int* month, int* day) {
  // Moves day 0 to 0000-03-01. With years starting in March the leap day falls at the end of a
  // year, and the month formula needs no leap case. Day 0 of 1970 becomes 719468: era 4, day of
  // era 135080, year of era 369, day of year 306, month index 10, which comes out as 1970-01-01.
  days += 719468;
  // Division truncates towards zero, so negative days are shifted first to round down to the era
  // that contains them.
  const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const int64_t doe = days - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month index 0 is March; 10 and 11 are January and February, which belong to the next calendar
  // year, hence the added 1 in the year below.
  const int64_t mp = (5 * doy + 2) / 153;
  *day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  *month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  *year = static_cast<int>(yoe + era * 400 + (*month <= 2 ? 1 : 0));
}

void WriteRegisters(CrashDumpWriter& out, const ucontext_t* uc) {
#if defined(__x86_64__)
  static const struct {
    const char* name;
    int index;
  } kRegisters[] = {{"rax", REG_RAX}, {"rbx", REG_RBX},   {"rcx", REG_RCX}, {"rdx", REG_RDX},
                    {"rsi", REG_RSI}, {"rdi", REG_RDI},   {"rbp", REG_RBP}, {"rsp", REG_RSP},
                    {"r8", REG_R8},   {"r9", REG_R9},     {"r10", REG_R10}, {"r11", REG_R11},
                    {"r12", REG_R12}, {"r13", REG_R13},   {"r14", REG_R14}, {"r15", REG_R15},
                    {"rip", REG_RIP}, {"eflags", REG_EFL}};
  for (const auto& reg : kRegisters) {
    out.Text("register ");
    out.Text(reg.name);
    out.Text(": ");
    out.Hex(static_cast<uint64_t>(uc->uc_mcontext.gregs[reg.index]));
    out.End();
  }
#elif defined(__aarch64__)
  for (int i = 0; i < 31; ++i) {
    out.Text("register x");
    out.Decimal(i);
    out.Text(": ");
    out.Hex(uc->uc_mcontext.regs[i]);
    out.End();
  }
  out.Text("register sp: ");
  out.Hex(uc->uc_mcontext.sp);
  out.End();
  out.Text("register pc: ");
  out.Hex(uc->uc_mcontext.pc);
  out.End();
#else
  (void)out;
  (void)uc;
#endif
}

uintptr_t StackPointer(const ucontext_t* uc) {
#if defined(__x86_64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.gregs[REG_RSP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(uc->uc_mcontext.sp);
#else
  (void)uc;
  return 0;
#endif
}

void WriteFrames(CrashDumpWriter& out, ucontext_t* uc) {
  unw_cursor_t cursor;
  // Unwinds from the interrupted context instead of the handler's own frames. The flag says that
  // the first ip is the interrupted instruction, not a return address, which matters for finding
  // its unwind data.
  if (unw_init_local2(&cursor, reinterpret_cast<unw_context_t*>(uc), UNW_INIT_SIGNAL_FRAME) != 0) {
    out.Text("frames: unavailable\n");
    return;
  }
  for (int i = 0; i < kMaxFrames; ++i) {
    unw_word_t ip = 0;
    unw_word_t sp = 0;
    unw_get_reg(&cursor, UNW_REG_IP, &ip);
    unw_get_reg(&cursor, UNW_REG_SP, &sp);
    out.Text("frame ");
    out.Decimal(i);
    out.Text(": ip ");
    out.Hex(ip);
    out.Text(" sp ");
    out.Hex(sp);
    char name[256];
    unw_word_t offset = 0;
    // Without a symbol, or with a name too long for the buffer, the line keeps just ip and sp.
    if (unw_get_proc_name(&cursor, name, sizeof(name), &offset) == 0) {
      out.Text(" ");
      out.Text(name);
      out.Text("+");
      out.Hex(offset);
    }
    out.End();
    // Zero means the outermost frame and a negative value an unwind error; both end the list.
    // kMaxFrames bounds it after runaway recursion.
    if (unw_step(&cursor) <= 0) {
      return;
    }
  }
}

void WriteDump(int fd, int signo, const siginfo_t* info, ucontext_t* uc) {
  CrashDumpWriter out(fd);
  out.Text("VEXA-DUMP 1\n");
  out.Text("pid: ");
  out.Decimal(getpid());
  out.Text("\nthread: ");
  out.Decimal(syscall(SYS_gettid));
  out.Text("\nsignal: ");
  out.Decimal(signo);
  out.Text("\ncode: ");
  out.Decimal(info->si_code);
  out.Text("\nfault_address: ");
  out.Hex(reinterpret_cast<uintptr_t>(info->si_addr));
  out.End();
  WriteRegisters(out, uc);
  WriteFrames(out, uc);
  const uintptr_t sp = StackPointer(uc);
  // The address and byte count go first because the bytes that follow are not text. Fewer bytes
  // than announced may follow if the range runs into unreadable memory.
  out.Text("stack_memory: ");
  out.Hex(sp);
  out.Text(" ");
  out.Decimal(static_cast<int64_t>(kStackBytes));
  out.End();
  out.RawMemory(sp, kStackBytes);
}

void LogLine(const char* text, int64_t value) {
  CrashDumpWriter err(STDERR_FILENO);
  err.Text(text);
  err.Decimal(value);
  err.End();
}

void StartNewInstance() {
  const pid_t pid = fork();
  // The parent returns here, and so does a failed fork (-1): the crash then ends without a
  // restart.
  if (pid != 0) {
    return;
  }
  // The handler's signal is blocked here; the new program must not inherit that.
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execv(g_state.program, g_state.argv);
  // Reached only when execv fails. _exit skips the exit handlers and static destructors copied
  // from the crashed process.
  _exit(127);
}

void OnFatalSignal(int signo, siginfo_t* info, void* context) {
  // exchange returns the old value, so just the first entry does the work. A later one, from
  // another thread or from a fault in this block, goes straight to the default action.
  if (!g_entered.exchange(true)) {
    char name[32];
    // Uses the offset stored by Install, because localtime_r is not async-signal-safe.
    FormatDumpFileName(static_cast<int64_t>(time(nullptr)) + g_state.utc_offset, name,
                       sizeof(name));
    // Emptied first, since AppendText continues at the terminator.
    g_state.dump_path[0] = '\0';
    AppendText(g_state.dump_path, sizeof(g_state.dump_path), g_state.folder);
    AppendText(g_state.dump_path, sizeof(g_state.dump_path), name);
    // Must be in place before the fork, as the argument vector points at it. SIGSEGV, 11, becomes
    // "b".
    CrashDumpWriter::FormatHex(static_cast<uint64_t>(signo), g_state.err_code,
                               sizeof(g_state.err_code));
    // Brings the folder back if it was removed after Install. When it exists the call just fails,
    // so the result is ignored.
    mkdir(g_state.folder, 0700);
    const int fd = open(g_state.dump_path, O_CREAT | O_TRUNC | O_RDWR | O_CLOEXEC, 0600);
    // A dump that cannot be opened is logged and does not prevent the restart.
    if (fd < 0) {
      LogLine("crash dump not written, signal ", signo);
    } else {
      LogLine("current process id:", getpid());
      WriteDump(fd, signo, info, static_cast<ucontext_t*>(context));
      close(fd);
    }
    if (g_state.restart) {
      StartNewInstance();
    } else {
      LogLine("crash restart limit reached, restarts: ", crash_arguments::kRestartLimit);
    }
  }
  // The signal is blocked while its handler runs, so the raised one stays pending until the
  // return. The default action then ends the process with the original signal as its status.
  signal(signo, SIG_DFL);
  raise(signo);
}

void InstallAltStack() {
  // Allocated once and never freed, because the kernel keeps using this memory after the function
  // returns.
  static char* stack = new char[kAltStackSize];
  stack_t alt = {};
  alt.ss_sp = stack;
  alt.ss_size = kAltStackSize;
  sigaltstack(&alt, nullptr);
}

}  // namespace

void FormatDumpFileName(int64_t local_seconds, char* out, size_t out_size) {
  int64_t days = local_seconds / 86400;
  int64_t rest = local_seconds % 86400;
  // Times before 1970 leave a negative remainder: -1 becomes day -1 with 86399 seconds left, which
  // is 1969-12-31-235959.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  int year = 0;
  int month = 0;
  int day = 0;
  CivilFromDays(days, &year, &month, &day);
  // Supplies the separators, the suffix and the terminator; the digits are overwritten in place.
  // The full name needs a 22-byte buffer.
  char text[] = "0000-00-00-000000.dmp";
  Digits(text, year, 4);
  Digits(text + 5, month, 2);
  Digits(text + 8, day, 2);
  Digits(text + 11, static_cast<int>(rest / 3600), 2);
  Digits(text + 13, static_cast<int>(rest / 60 % 60), 2);
  Digits(text + 15, static_cast<int>(rest % 60), 2);
  out[0] = '\0';
  AppendText(out, out_size, text);
}

void SetIdentity(const std::string& account, const std::string& user_id) {
  CopyText(g_state.account, sizeof(g_state.account), account);
  CopyText(g_state.user_id, sizeof(g_state.user_id), user_id);
}

void Install(const Settings& settings) {
  QDir().mkpath(QString::fromStdString(settings.dump_folder));
  CopyText(g_state.program, sizeof(g_state.program), settings.program);
  std::string folder = settings.dump_folder;
  // The handler simply appends the file name, so the slash has to be there already.
  if (folder.empty() || folder.back() != '/') {
    folder += '/';
  }
  CopyText(g_state.folder, sizeof(g_state.folder), folder);
  CrashDumpWriter::FormatDecimal(settings.retry_time, g_state.retry_time,
                                 sizeof(g_state.retry_time));
  // Decided here, so the handler only reads a flag.
  g_state.restart = crash_arguments::MayRestart(settings.retry_time);
  const time_t now = time(nullptr);
  struct tm local = {};
  localtime_r(&now, &local);
  g_state.utc_offset = local.tm_gmtoff;

  // execv takes writable pointers but never writes through them.
  char** argv = g_state.argv;
  *argv++ = g_state.program;
  *argv++ = const_cast<char*>(crash_arguments::kAppCrash);
  *argv++ = g_state.dump_path;
  *argv++ = const_cast<char*>(crash_arguments::kAccount);
  *argv++ = g_state.account;
  *argv++ = const_cast<char*>(crash_arguments::kErrCode);
  *argv++ = g_state.err_code;
  *argv++ = const_cast<char*>(crash_arguments::kUserId);
  *argv++ = g_state.user_id;
  *argv++ = const_cast<char*>(crash_arguments::kRetryTime);
  *argv++ = g_state.retry_time;
  // Arguments beyond the limit are dropped, which keeps argv within its array.
  for (size_t i = 0; i < settings.extra_arguments.size() && i < kMaxExtraArguments; ++i) {
    CopyText(g_state.extra[i], sizeof(g_state.extra[i]), settings.extra_arguments[i]);
    *argv++ = g_state.extra[i];
  }
  *argv = nullptr;

  // Registration comes last: a signal may arrive as soon as sigaction returns and needs the
  // finished state and the alternate stack.
  InstallAltStack();
  struct sigaction action = {};
  action.sa_sigaction = &OnFatalSignal;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  for (int signo : kSignals) {
    sigaction(signo, &action, nullptr);
  }
}

}  // namespace crash_handler
