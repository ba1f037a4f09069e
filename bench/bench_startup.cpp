// Start-up of vexa-tea against a minimal Qt Widgets program (bench_minimal_window), both
// started from this program's folder on the display in DISPLAY (run it under
// `xvfb-run -a`). A round times the wall clock from fork() until the first top-level
// window of the child is mapped and then painted, as the X server sees it: the bench
// selects SubstructureNotify on the root window, follows every top-level window created
// after the start with a Damage object, and takes the first damage to the child's mapped
// window as the first paint. Nothing inside the programs is hooked. The child's peak
// memory (VmHWM) is read right after that paint, before the bench ends the child.
// With --title (the login window's), the child's first window before it is its splash:
// the bench prints the splash's first paint and the time from it to the window apart, the
// whole wait until the window's paint, and that paint less the time the splash holds the
// screen, against the minimal window.
// With --sign-in CONFIG (a client configuration of a running development service, such as
// the run command's build/devservice/client_config.json, the service offering no newer
// version), each round waits for the login window, signs in through it with xdotool, and
// times from the Return key to the first paint of the main window.
// Qt first: Xlib defines macros (Bool, Status) that Qt's headers refuse to follow.
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "spread.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultRounds = 10;
constexpr int kDefaultDeadlineSeconds = 60;
constexpr auto kExitDeadline = std::chrono::seconds(5);
constexpr auto kChildPollInterval = std::chrono::milliseconds(20);
// Nothing listens there, so whatever the program asks the network at start-up is refused
// at once instead of reaching the internet.
constexpr char kClosedOrigin[] = "https://127.0.0.1:1";
// The time the splash holds the screen: its minimum (StartUpWindow::kMinimumShowMs) and
// its fade (kFadeMs), both 1000 ms, run together once the update check answers, which
// offline is at once.
constexpr double kSplashHoldMs = 1000;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "bench_startup: %s\n", what.c_str());
  std::exit(1);
}

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The windows of a scripted sign-in, by their exact titles.
constexpr char kLoginTitle[] = "登录";
constexpr char kMainTitle[] = "维克萨乐";
// Where the login window's rows lie, as fractions of its size (ui_gallery's
// login_window.png, 736 x 432).
constexpr double kMobileRow[] = {600.0 / 736, 166.0 / 432};
constexpr double kPasswordRow[] = {560.0 / 736, 212.0 / 432};
constexpr double kSignInGoalMs = 1500;

struct Options {
  int rounds = kDefaultRounds;
  std::chrono::seconds deadline{kDefaultDeadlineSeconds};
  std::string title;
  // Sign-in mode: the client configuration and the account.
  std::string sign_in_config;
  std::string mobile = "13800138000";
  std::string password = "vexa-demo-1";
};

struct Program {
  std::string name;
  std::vector<std::string> argv;
  // When not empty, only a window whose title contains it counts.
  std::string title;
  // Only a window whose title is exactly the title counts.
  bool exact_title = false;
};

struct Sample {
  double map_ms = 0;
  double paint_ms = 0;
  double peak_mib = 0;
  // The splash before a titled window (0: none seen), and from its paint to the window's.
  double splash_paint_ms = 0;
  double from_splash_ms = 0;
  // The titled window's paint less the time the splash holds the screen.
  double after_splash_ms = 0;
  // Sign-in mode: from the Return key to the main window's first paint.
  double sign_in_ms = 0;
};

// Starts argv (searched on PATH when it names no folder). With a log path, the child
// leads its own process group, so that ending it also ends what it started (the log
// process), and writes its output to the log.
pid_t Spawn(const std::vector<std::string>& argv, const std::string& log_path) {
  std::vector<char*> args;
  for (const std::string& arg : argv) {
    args.push_back(const_cast<char*>(arg.c_str()));
  }
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid < 0) {
    Fail(std::string("fork: ") + std::strerror(errno));
  }
  if (pid == 0) {
    if (!log_path.empty()) {
      setpgid(0, 0);
      const int log = open(log_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      dup2(log, STDOUT_FILENO);
      dup2(log, STDERR_FILENO);
    }
    execvp(args[0], args.data());
    _exit(127);
  }
  if (!log_path.empty()) {
    setpgid(pid, pid);
  }
  return pid;
}

pid_t StartChild(const Program& program, const std::string& log_path) {
  return Spawn(program.argv, log_path);
}

std::string DescribeExit(int status) {
  if (WIFSIGNALED(status)) {
    return "was killed by signal " + std::to_string(WTERMSIG(status));
  }
  return "exited with status " + std::to_string(WEXITSTATUS(status));
}

// Runs xdotool with the arguments and waits for it; true when it succeeded.
bool XdoTool(std::vector<std::string> arguments) {
  arguments.insert(arguments.begin(), "xdotool");
  int status = 0;
  waitpid(Spawn(arguments, ""), &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Ends the child's process group: politely first, then for certain.
void EndChild(pid_t pid) {
  kill(-pid, SIGTERM);
  const auto deadline = Clock::now() + kExitDeadline;
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (Clock::now() > deadline) {
      kill(-pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(kChildPollInterval);
  }
  kill(-pid, SIGKILL);
}

std::optional<double> PeakMemoryMib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    }
  }
  return std::nullopt;
}

// Windows vanish while the bench looks at them; the errors that causes are expected.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The bench's own connection to the X server, watching top-level windows.
class WindowWatch {
public:
  explicit WindowWatch(std::chrono::seconds deadline)
      : deadline_(deadline), display_(XOpenDisplay(nullptr)) {
    if (!display_) {
      Fail("cannot open the display; run under xvfb-run -a");
    }
    int damage_error = 0;
    if (!XDamageQueryExtension(display_, &damage_event_, &damage_error)) {
      Fail("the X server lacks the Damage extension");
    }
    XSetErrorHandler(&IgnoreXError);
    root_ = DefaultRootWindow(display_);
    pid_atom_ = XInternAtom(display_, "_NET_WM_PID", False);
    name_atom_ = XInternAtom(display_, "_NET_WM_NAME", False);
    utf8_atom_ = XInternAtom(display_, "UTF8_STRING", False);
    XSelectInput(display_, root_, SubstructureNotifyMask);
    XSync(display_, True);
  }
  ~WindowWatch() { XCloseDisplay(display_); }
  WindowWatch(const WindowWatch&) = delete;
  WindowWatch& operator=(const WindowWatch&) = delete;

  // Starts the program and returns its figures, or nullopt with *why set.
  // With an account, the login window is signed in through and the main window timed.
  std::optional<Sample> Measure(const Program& program, const std::string& log_path,
                                const Options* account, std::string* why) {
    Forget();
    const Clock::time_point start = Clock::now();
    const pid_t pid = StartChild(program, log_path);
    std::optional<Sample> sample = WaitForFirstPaint(pid, program, start, why);
    if (sample && account) {
      sample = SignIn(pid, *account, *sample, why);
    }
    if (sample) {
      const std::optional<double> peak = PeakMemoryMib(pid);
      if (peak) {
        sample->peak_mib = *peak;
      } else {
        *why = "no VmHWM in /proc/" + std::to_string(pid) + "/status";
        sample.reset();
      }
    }
    EndChild(pid);
    return sample;
  }

private:
  void Forget() {
    XSync(display_, True);
    damages_.clear();
    target_ = None;
    splash_ = None;
  }

  // Types the account into the login window and presses Return; the sample gains the
  // time from there to the main window's first paint.
  std::optional<Sample> SignIn(pid_t pid, const Options& account, Sample sample, std::string* why) {
    const Window login = target_;
    int x = 0;
    int y = 0;
    Window child = None;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, login, &attributes) ||
        !XTranslateCoordinates(display_, login, root_, 0, 0, &x, &y, &child)) {
      *why = "the login window vanished";
      return std::nullopt;
    }
    const auto row = [&](const double fraction[2]) {
      return std::vector<std::string>{
          "mousemove",
          "--sync",
          std::to_string(x + static_cast<int>(fraction[0] * attributes.width)),
          std::to_string(y + static_cast<int>(fraction[1] * attributes.height)),
          "click",
          "1"};
    };
    if (!XdoTool(row(kMobileRow)) || !XdoTool({"type", "--delay", "20", account.mobile}) ||
        !XdoTool(row(kPasswordRow)) || !XdoTool({"type", "--delay", "20", account.password})) {
      *why = "xdotool could not type into the login window (scripts/install-deps installs it)";
      return std::nullopt;
    }
    target_ = None;
    splash_ = None;
    const Clock::time_point pressed = Clock::now();
    if (!XdoTool({"key", "Return"})) {
      *why = "xdotool could not press Return";
      return std::nullopt;
    }
    const Program main_window{"", {}, kMainTitle, true};
    const std::optional<Sample> signed_in = WaitForFirstPaint(pid, main_window, pressed, why);
    if (!signed_in) {
      *why = "after Return: " + *why;
      return std::nullopt;
    }
    sample.sign_in_ms = signed_in->paint_ms;
    return sample;
  }

  std::optional<Sample> WaitForFirstPaint(pid_t pid, const Program& program,
                                          Clock::time_point start, std::string* why) {
    Sample sample;
    const auto deadline = start + deadline_;
    for (;;) {
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
        if (Handle(event, pid, program, start, &sample)) {
          return sample;
        }
      }
      if (Clock::now() > deadline) {
        *why =
            target_ == None ? "no window of the program appeared" : "its window was never painted";
        *why += " within " + std::to_string(deadline_.count()) + " s";
        return std::nullopt;
      }
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        *why = "the program " + DescribeExit(status) + " before its first paint";
        return std::nullopt;
      }
      pollfd connection{ConnectionNumber(display_), POLLIN, 0};
      poll(&connection, 1, static_cast<int>(kChildPollInterval.count()));
    }
  }

  // Returns true on the first paint of the child's window.
  bool Handle(const XEvent& event, pid_t pid, const Program& program, Clock::time_point start,
              Sample* sample) {
    if (event.type == CreateNotify && event.xcreatewindow.parent == root_ &&
        !event.xcreatewindow.override_redirect) {
      const Window window = event.xcreatewindow.window;
      damages_[window] = XDamageCreate(display_, window, XDamageReportNonEmpty);
    } else if (event.type == MapNotify && target_ == None && event.xmap.event == root_ &&
               damages_.count(event.xmap.window) && BelongsTo(event.xmap.window, pid)) {
      if (TitleHas(event.xmap.window, program.title, program.exact_title)) {
        target_ = event.xmap.window;
        sample->map_ms = MillisecondsSince(start);
      } else if (splash_ == None) {
        splash_ = event.xmap.window;
      }
    } else if (event.type == damage_event_ + XDamageNotify) {
      const Drawable painted = reinterpret_cast<const XDamageNotifyEvent&>(event).drawable;
      if (target_ != None && painted == target_) {
        sample->paint_ms = MillisecondsSince(start);
        sample->after_splash_ms = sample->paint_ms - (splash_ != None ? kSplashHoldMs : 0);
        sample->from_splash_ms =
            sample->splash_paint_ms > 0 ? sample->paint_ms - sample->splash_paint_ms : 0;
        return true;
      }
      if (splash_ != None && painted == splash_ && sample->splash_paint_ms == 0) {
        sample->splash_paint_ms = MillisecondsSince(start);
      }
    }
    return false;
  }

  // A window without _NET_WM_PID counts as the child's: it was created after the start.
  bool BelongsTo(Window window, pid_t pid) {
    const std::optional<std::string> value = Property(window, pid_atom_, XA_CARDINAL);
    if (!value || value->size() < sizeof(long)) {
      return true;
    }
    long owner = 0;
    std::memcpy(&owner, value->data(), sizeof owner);
    return owner == pid;
  }

  bool TitleHas(Window window, const std::string& title, bool exact) {
    if (title.empty()) {
      return true;
    }
    const std::optional<std::string> name = Property(window, name_atom_, utf8_atom_);
    return name && (exact ? *name == title : name->find(title) != std::string::npos);
  }

  // The raw bytes of a window property (32-bit items come as longs, as Xlib gives them).
  std::optional<std::string> Property(Window window, Atom name, Atom type) {
    Atom actual_type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, name, 0, 1024, False, type, &actual_type, &format,
                           &count, &remaining, &data) != Success ||
        !data) {
      return std::nullopt;
    }
    const size_t item_size = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
    std::string bytes(reinterpret_cast<const char*>(data), count * item_size);
    XFree(data);
    if (actual_type != type) {
      return std::nullopt;
    }
    return bytes;
  }

  const std::chrono::seconds deadline_;
  Display* display_;
  Window root_ = None;
  int damage_event_ = 0;
  Atom pid_atom_ = None;
  Atom name_atom_ = None;
  Atom utf8_atom_ = None;
  std::map<Window, Damage> damages_;
  Window target_ = None;
  Window splash_ = None;
};

// The shipped configuration with every host pointed at a closed local port, so that
// start-up runs as it would offline and the development service need not run.
void WriteOfflineConfig(const std::string& base_path, const std::string& out_path) {
  QFile base(QString::fromStdString(base_path));
  if (!base.open(QIODevice::ReadOnly)) {
    Fail("cannot read " + base_path);
  }
  QJsonObject config = QJsonDocument::fromJson(base.readAll()).object();
  if (config.isEmpty()) {
    Fail(base_path + " is not a JSON object");
  }
  const QString origin = QString::fromLatin1(kClosedOrigin);
  config["api_host"] = origin;
  config["api_cdn_host"] = origin;
  config["upload_host"] = origin + "/qiniu";
  config.remove("ca_file");
  QJsonObject hosts = config["hosts"].toObject();
  for (auto it = hosts.begin(); it != hosts.end(); ++it) {
    it.value() = origin;
  }
  hosts["API_WEB_SOCKET"] = QString(origin).replace("https://", "wss://");
  config["hosts"] = hosts;
  QFile out(QString::fromStdString(out_path));
  if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(config).toJson()) < 0) {
    Fail("cannot write " + out_path);
  }
}

Options ParseOptions(int argc, char* argv[]) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--short") {
      options.rounds = 1;
    } else if (arg == "--rounds" && i + 1 < argc) {
      options.rounds = std::atoi(argv[++i]);
    } else if (arg == "--deadline" && i + 1 < argc) {
      options.deadline = std::chrono::seconds(std::atoi(argv[++i]));
    } else if (arg == "--title" && i + 1 < argc) {
      options.title = argv[++i];
    } else if (arg == "--sign-in" && i + 1 < argc) {
      options.sign_in_config = argv[++i];
    } else if (arg == "--account" && i + 2 < argc) {
      options.mobile = argv[++i];
      options.password = argv[++i];
    } else {
      Fail(
          "usage: bench_startup [--short | --rounds N] [--deadline SECONDS a window may take] "
          "[--title TEXT the vexa-tea window's title holds] "
          "[--sign-in CLIENT_CONFIG [--account MOBILE PASSWORD]]");
    }
  }
  if (options.rounds < 1 || options.deadline.count() < 1) {
    Fail("--rounds and --deadline must be at least 1");
  }
  return options;
}

struct Results {
  Program program;
  std::vector<Sample> samples;
  int failed = 0;
};

// Runs one round of one program; a failed round is reported and not counted.
void RunRound(WindowWatch* watch, const std::filesystem::path& work, Results* results,
              const Options* account, bool counted) {
  const std::string log = (work / (results->program.name + ".log")).string();
  std::string why;
  const std::optional<Sample> sample = watch->Measure(results->program, log, account, &why);
  if (!sample) {
    ++results->failed;
    std::fprintf(stderr, "bench_startup: FAILED round of %s: %s (output in %s)\n",
                 results->program.name.c_str(), why.c_str(), log.c_str());
  } else if (counted) {
    results->samples.push_back(*sample);
  }
}

Spread SpreadOfField(const std::vector<Sample>& samples, double Sample::*field) {
  std::vector<double> values;
  for (const Sample& sample : samples) {
    values.push_back(sample.*field);
  }
  return SpreadOf(values);
}

void PrintRow(const char* label, const Spread& spread, const char* format) {
  std::printf("    %-28s", label);
  for (double value : {spread.min, spread.median, spread.max}) {
    std::printf(format, value);
  }
  std::printf("\n");
}

void PrintResults(const Results& floor, const Results& program) {
  const std::pair<const char*, double Sample::*> figures[] = {
      {"first map (ms)", &Sample::map_ms},
      {"first paint (ms)", &Sample::paint_ms},
      {"peak memory (MiB)", &Sample::peak_mib},
  };
  const std::pair<const char*, double Sample::*> splash_figures[] = {
      {"splash first paint (ms)", &Sample::splash_paint_ms},
      {"splash to window (ms)", &Sample::from_splash_ms},
  };
  const bool splash_seen = SpreadOfField(program.samples, &Sample::splash_paint_ms).min > 0;
  std::printf("  %-30s%10s%10s%10s\n", "", "min", "median", "max");
  for (const Results* results : {&floor, &program}) {
    std::printf("  %s (%zu rounds)\n", results->program.name.c_str(), results->samples.size());
    for (const auto& [label, field] : figures) {
      PrintRow(label, SpreadOfField(results->samples, field), "%10.1f");
    }
  }
  if (splash_seen) {
    for (const auto& [label, field] : splash_figures) {
      PrintRow(label, SpreadOfField(program.samples, field), "%10.1f");
    }
    std::printf("    the splash holds the screen: %.0f ms (minimum and fade together)\n",
                kSplashHoldMs);
    PrintRow("whole wait (ms)", SpreadOfField(program.samples, &Sample::paint_ms), "%10.1f");
    PrintRow("paint less splash (ms)", SpreadOfField(program.samples, &Sample::after_splash_ms),
             "%10.1f");
  }
  std::printf("  %s / %s\n", program.program.name.c_str(), floor.program.name.c_str());
  for (const auto& [label, field] : figures) {
    const Spread a = SpreadOfField(program.samples, field);
    const Spread b = SpreadOfField(floor.samples, field);
    PrintRow(label, {a.min / b.min, a.median / b.median, a.max / b.max}, "%9.2fx");
  }
  if (splash_seen) {
    const Spread b = SpreadOfField(floor.samples, &Sample::paint_ms);
    const std::pair<const char*, double Sample::*> against_paint[] = {
        {"splash paint (goal <= 2x)", &Sample::splash_paint_ms},
        {"less splash (goal <= 2.5x)", &Sample::after_splash_ms},
    };
    for (const auto& [label, field] : against_paint) {
      const Spread a = SpreadOfField(program.samples, field);
      PrintRow(label, {a.min / b.min, a.median / b.median, a.max / b.max}, "%9.2fx");
    }
    std::printf("    (the goal for peak memory at the window: <= 2.5x)\n");
  }
}

void PrintSignIn(const Results& program) {
  std::printf("  %-30s%10s%10s%10s\n", "", "min", "median", "max");
  std::printf("  %s (%zu rounds)\n", program.program.name.c_str(), program.samples.size());
  PrintRow("login window paint (ms)", SpreadOfField(program.samples, &Sample::paint_ms), "%10.1f");
  const Spread sign_in = SpreadOfField(program.samples, &Sample::sign_in_ms);
  PrintRow("Return to main (ms)", sign_in, "%10.1f");
  PrintRow(
      "of the goal 1.5 s",
      {sign_in.min / kSignInGoalMs, sign_in.median / kSignInGoalMs, sign_in.max / kSignInGoalMs},
      "%9.2fx");
  std::printf("    (the Return key's xdotool start, a few ms, is inside the figure)\n");
}

// Each round signs in through the login window of a program using the given service.
int RunSignIn(const Options& options, WindowWatch* watch, const std::filesystem::path& bin,
              const std::filesystem::path& work) {
  Results program{{"vexa-tea",
                   {(bin / "vexa-tea").string(), "--config", options.sign_in_config},
                   kLoginTitle,
                   true},
                  {},
                  0};
  std::printf("bench_startup: %d sign-ins as %s after one warm-up, on display %s\n", options.rounds,
              options.mobile.c_str(), std::getenv("DISPLAY"));
  std::fflush(stdout);
  for (int round = 0; round <= options.rounds; ++round) {
    RunRound(watch, work, &program, &options, round > 0);
  }
  if (program.samples.empty()) {
    Fail("no sign-in succeeded; output kept in " + work.string());
  }
  PrintSignIn(program);
  if (program.failed > 0) {
    Fail(std::to_string(program.failed) + " rounds failed; output kept in " + work.string());
  }
  std::filesystem::remove_all(work);
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const Options options = ParseOptions(argc, argv);
  WindowWatch watch(options.deadline);
  // The children must draw on the X server the bench watches, whatever the shell chose.
  setenv("QT_QPA_PLATFORM", "xcb", 1);
  const std::filesystem::path bin = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  char work_template[] = "/tmp/bench_startup.XXXXXX";
  if (!mkdtemp(work_template)) {
    Fail(std::string("mkdtemp: ") + std::strerror(errno));
  }
  const std::filesystem::path work = work_template;
  if (!options.sign_in_config.empty()) {
    return RunSignIn(options, &watch, bin, work);
  }
  const std::string config = (work / "app_config.json").string();
  WriteOfflineConfig((bin / "res/config/app_config.json").string(), config);

  Results floor{
      {"bench_minimal_window", {(bin / "bench_minimal_window").string()}, "", false}, {}, 0};
  Results program{
      {"vexa-tea", {(bin / "vexa-tea").string(), "--config", config}, options.title, false}, {}, 0};
  std::printf("bench_startup: %d rounds each after one warm-up, alternating, on display %s\n",
              options.rounds, std::getenv("DISPLAY"));
  std::fflush(stdout);
  for (int round = 0; round <= options.rounds; ++round) {
    for (Results* results : {&floor, &program}) {
      RunRound(&watch, work, results, nullptr, round > 0);
    }
  }
  if (floor.samples.empty() || program.samples.empty()) {
    Fail("no round succeeded for one of the programs; output kept in " + work.string());
  }
  PrintResults(floor, program);
  if (floor.failed + program.failed > 0) {
    Fail(std::to_string(floor.failed + program.failed) + " rounds failed; output kept in " +
         work.string());
  }
  std::filesystem::remove_all(work);
  return 0;
}
