// Lesson commands over each data channel between the teacher and a second party on
// loopback, against the hub's plain echo. The second party answers each command
// with the same text: the service's simulated student, in the Agora signalling
// channel, the NetEase conference and the tablet's WebSocket channel alike, so that
// each round trip passes the service once, as the echo's does. Per channel and
// repeat, two runs: --count commands (400 by default)
// sent as fast as they go (commands per second until the last answer), and --paced
// commands (1,500 by default, so that a p99 is the fifteenth-worst round trip, not a
// handful) at 50 per second, a busy whiteboard (p50 and p99 of the round trip). The
// floor is a raw hub link's echo at the same pace, each echo sent 1.5 ms from a
// channel's command, the two taking turns at going first, so that a stall of a
// shared machine meets both of a pair. Each side's p99 is taken over its own
// samples, so that a channel's own stall still shows. Every answer is checked to
// come once and in order. Prints min/median/max over the repeats and the ratio of
// each channel's paced p99 to its echo's (goal: under 2x), and the same over the
// samples of all repeats together.
// The lesson road runs the same over Agora signalling through the online-lesson
// manager: each command is queued by SendCommand, leaves with the next 180 ms
// tick and comes back through parsing and execution on the course-command
// thread; the wait for the tick is shown apart, and the goal holds without it.
// After the tick a text's commands share one round trip, so that part counts one
// sample per text (about 170 a run), each against an echo command of its own sent
// 1.5 ms before or after its departure in turn, and once more pooled over the
// repeats. --short sends a few commands of one repeat, to see that every channel still works.
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>

#include <json/value.h>
#include <json/writer.h>

#include "bench/spread.h"
#include "foundation/base_thread_manager.h"
#include "foundation/json_parse.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "im/service/manager/login_manager.h"
#include "im/service/manager/nim_init_manager.h"
#include "im/service/manager/rts_manager.h"
#include "lesson/core/class_manager.h"
#include "lesson/core/class_online_manager.h"
#include "platform/agora_signal/i_agora_api.h"
#include "platform/hub_link/hub_link.h"
#include "platform/nim/nim_tools.h"
#include "rtc/agora/ag_login_manager.h"
#include "rtc/agora/ag_signalling_channel_manager.h"
#include "rtc/channel/agora_data_channel.h"
#include "rtc/channel/nim_data_channel.h"
#include "rtc/channel/socket_data_channel.h"
#include "service/websocket/web_socket_client.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"

namespace {

// A fresh temporary folder, removed when the bench ends however it ends: by its
// destructor on a return, and by a watcher process, started before any thread, once
// the bench is gone after a crash, a signal or an exit that skips destructors.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string path = (std::filesystem::temp_directory_path() / "vexa_bench_XXXXXX").string();
    if (mkdtemp(path.data()) == nullptr) {
      return;
    }
    path_ = path;
    int ends[2];
    // Close-on-exec, so that no program the bench starts keeps the watcher waiting.
    if (pipe2(ends, O_CLOEXEC) != 0) {
      return;
    }
    const pid_t watcher = fork();
    if (watcher == 0) {
      // The terminal's Ctrl-C reaches the whole group; the watcher outlives it.
      signal(SIGINT, SIG_IGN);
      signal(SIGTERM, SIG_IGN);
      signal(SIGHUP, SIG_IGN);
      close(ends[1]);
      char byte;
      while (read(ends[0], &byte, 1) < 0 && errno == EINTR) {
      }
      std::error_code ignored;
      std::filesystem::remove_all(path_, ignored);
      _exit(0);
    }
    close(ends[0]);
    if (watcher < 0) {
      close(ends[1]);
    }
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return path_; }

private:
  std::string path_;
};

using Clock = std::chrono::steady_clock;

constexpr int kDefaultCount = 400;
constexpr int kDefaultPaced = 1500;
constexpr int kDefaultRepeats = 3;
constexpr auto kPace = std::chrono::milliseconds(20);
// Between a channel's command and its echo's at each step: past the usual round trip,
// so that neither waits behind the other, and short beside the stalls of a busy machine.
constexpr auto kPairGap = std::chrono::microseconds(1500);
constexpr auto kDeadline = std::chrono::seconds(30);
constexpr char kTeacher[] = "t_wang_demos";
constexpr char kStudent[] = "s_lin_xiaoyu";
constexpr char kFloorAccount[] = "s_he_tian";
constexpr char kAppKey[] = "bench_app_key";

std::string Command(int seq) {
  return "{\"cmd\":\"draw\",\"seq\":" + std::to_string(seq) +
         ",\"points\":[[120,340],[122,344],[125,349],[129,353]]}";
}

// The sequence numbers of the commands a lesson text carries.
std::vector<int> SeqsIn(const std::string& text) {
  std::vector<int> seqs;
  const std::string key = "\"seq\":";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    seqs.push_back(std::atoi(text.c_str() + at + key.size()));
  }
  return seqs;
}

int SeqOf(const std::string& text) {
  Json::Value root;
  return ParseJson(text, &root) && root.isObject() && root["seq"].isInt() ? root["seq"].asInt()
                                                                          : -1;
}

// When each command's answer came, from whichever thread it came on.
class Answers {
public:
  void Reset(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    arrived_.assign(count, Clock::time_point());
    departed_.assign(count, Clock::time_point());
    order_.clear();
  }
  // When the command left on the channel, where that differs from when it was given.
  void Depart(const std::string& text) {
    const Clock::time_point now = Clock::now();
    std::lock_guard<std::mutex> lock(mutex_);
    for (int seq : SeqsIn(text)) {
      if (seq >= 0 && seq < static_cast<int>(departed_.size())) {
        departed_[seq] = now;
      }
    }
  }
  // Fewer answers than reset for: those of the first count commands.
  void Expect(int count) {
    std::lock_guard<std::mutex> lock(mutex_);
    arrived_.resize(count);
    departed_.resize(count);
  }
  Clock::time_point DepartedAt(int seq) {
    std::lock_guard<std::mutex> lock(mutex_);
    return departed_[seq];
  }
  void Add(const std::string& text) {
    const Clock::time_point now = Clock::now();
    const int seq = SeqOf(text);
    std::lock_guard<std::mutex> lock(mutex_);
    order_.push_back(seq);
    if (seq >= 0 && seq < static_cast<int>(arrived_.size())) {
      arrived_[seq] = now;
    }
    done_.notify_all();
  }
  bool WaitAll() {
    std::unique_lock<std::mutex> lock(mutex_);
    return done_.wait_for(lock, kDeadline, [this] { return order_.size() >= arrived_.size(); });
  }
  // Each answer once, in order.
  bool Checked() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < order_.size(); ++i) {
      if (order_[i] != static_cast<int>(i)) {
        return false;
      }
    }
    return order_.size() == arrived_.size();
  }
  Clock::time_point ArrivedAt(int seq) {
    std::lock_guard<std::mutex> lock(mutex_);
    return arrived_[seq];
  }

private:
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<Clock::time_point> arrived_;
  std::vector<Clock::time_point> departed_;
  std::vector<int> order_;
};

struct Run {
  double per_second = 0;
  double p50_ms = 0;
  double p99_ms = 0;
  // Where commands wait for a tick: the wait, and the round trip after it, one
  // sample per text that left (its last answer), since a text's commands share
  // one fate and counted one by one would make a p99 of the worst tick or two.
  double wait_p50_ms = 0;
  double wait_p99_ms = 0;
  double after_p50_ms = 0;
  double after_p99_ms = 0;
  std::vector<Clock::time_point> departures;
  std::vector<double> after_ms;
  // Each command's send time and round trip, for matching against departures.
  std::vector<Clock::time_point> sent;
  std::vector<double> latencies_ms;
  // The round trips of the echo sent nearest each departure: as many samples as
  // there are texts, taken at the same moments.
  std::vector<double> echo_at_departures_ms;
  bool good = false;
};

// Echo commands paired with the lesson road's texts while armed: one per text, kPairGap
// before it and after it in turn, as the channels' commands are paired with theirs.
class DepartureProbes {
public:
  void Arm(std::function<void(int)> send) {
    std::lock_guard<std::mutex> lock(mutex_);
    send_ = std::move(send);
    sent_.clear();
  }
  // When each probe left, once the last has; the probes stop.
  std::vector<Clock::time_point> Disarm() {
    for (const Clock::time_point end = Clock::now() + kDeadline; Clock::now() < end;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (std::find(sent_.begin(), sent_.end(), Clock::time_point()) == sent_.end()) {
          send_ = nullptr;
          return sent_;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return {};
  }
  // Sends a text through depart with its probe. The probe before waits on the sending
  // thread, where it adds to the tick wait only; the one after goes from a helper
  // thread, so that the text's answer is not held up behind it.
  void Around(const std::function<void()>& depart) {
    const int probe = Reserve();
    if (probe < 0) {
      depart();
    } else if (probe % 2 == 0) {
      Send(probe);
      std::this_thread::sleep_for(kPairGap);
      depart();
    } else {
      depart();
      PostDelayedTask(
          kThreadMoreTaskHelper, [this, probe] { Send(probe); },
          std::chrono::microseconds(kPairGap).count());
    }
  }

private:
  int Reserve() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!send_) {
      return -1;
    }
    sent_.emplace_back();
    return static_cast<int>(sent_.size()) - 1;
  }
  void Send(int probe) {
    std::lock_guard<std::mutex> lock(mutex_);
    sent_[probe] = Clock::now();
    send_(probe);
  }

  std::mutex mutex_;
  std::function<void(int)> send_;
  std::vector<Clock::time_point> sent_;
};

// The lesson road's data channel: the Agora channel, noting when each text leaves.
class DepartureChannel : public BaseDataChannel {
public:
  DepartureChannel(std::shared_ptr<BaseDataChannel> channel, Answers* answers,
                   DepartureProbes* probes)
      : BaseDataChannel(false, 1 << 20),
        channel_(std::move(channel)),
        answers_(answers),
        probes_(probes) {}

  void JoinChannel(const ChannelJoinInfo& info, const DataJoinCallback& callback) override {
    channel_->JoinChannel(info, callback);
  }
  void Rejoin(const DataJoinCallback& callback) override { channel_->Rejoin(callback); }
  void LeaveChannel(const DataJoinCallback& callback) override { channel_->LeaveChannel(callback); }
  void SendData(const std::string& text) override {
    probes_->Around([this, &text] {
      answers_->Depart(text);
      channel_->SendData(text);
    });
  }
  void SendControl(const std::string& target, const std::string& text) override {
    channel_->SendControl(target, text);
  }
  std::string GetChannelId() override { return channel_->GetChannelId(); }
  int GetChannelType() override { return channel_->GetChannelType(); }

private:
  const std::shared_ptr<BaseDataChannel> channel_;
  Answers* const answers_;
  DepartureProbes* const probes_;
};

void SplitAtDeparture(Answers* answers, const std::vector<Clock::time_point>& sent, Run* run) {
  std::vector<double> waits;
  for (size_t i = 0; i < sent.size(); ++i) {
    const int seq = static_cast<int>(i);
    const Clock::time_point departed = answers->DepartedAt(seq);
    if (departed == Clock::time_point()) {
      return;
    }
    waits.push_back(std::chrono::duration<double, std::milli>(departed - sent[i]).count());
    const double after =
        std::chrono::duration<double, std::milli>(answers->ArrivedAt(seq) - departed).count();
    if (run->departures.empty() || run->departures.back() != departed) {
      run->departures.push_back(departed);
      run->after_ms.push_back(after);
    } else {
      run->after_ms.back() = std::max(run->after_ms.back(), after);
    }
  }
  run->wait_p50_ms = Percentile(waits, 50);
  run->wait_p99_ms = Percentile(waits, 99);
  run->after_p50_ms = Percentile(run->after_ms, 50);
  run->after_p99_ms = Percentile(run->after_ms, 99);
}

// The round trips of the echo commands sent nearest each departure.
std::vector<double> EchoAtDepartures(const Run& echo, const std::vector<Clock::time_point>& at) {
  std::vector<double> picked;
  for (const Clock::time_point departed : at) {
    auto nearest = std::lower_bound(echo.sent.begin(), echo.sent.end(), departed);
    if (nearest == echo.sent.end() ||
        (nearest != echo.sent.begin() && departed - nearest[-1] < *nearest - departed)) {
      --nearest;
    }
    picked.push_back(echo.latencies_ms[nearest - echo.sent.begin()]);
  }
  return picked;
}

// What one channel sends in a run and when each command left.
struct Lane {
  Answers* answers;
  std::function<void(int)> send;
  std::vector<Clock::time_point> sent;
};

// Waits for every answer of the lane and times its round trips.
Run Result(Lane* lane, Clock::time_point start) {
  Run run;
  run.good = lane->answers->WaitAll() && lane->answers->Checked();
  if (!run.good) {
    return run;
  }
  const int count = static_cast<int>(lane->sent.size());
  std::vector<double> latencies;
  Clock::time_point last = start;
  for (int i = 0; i < count; ++i) {
    const Clock::time_point arrived = lane->answers->ArrivedAt(i);
    last = std::max(last, arrived);
    latencies.push_back(std::chrono::duration<double, std::milli>(arrived - lane->sent[i]).count());
  }
  run.per_second = count / std::chrono::duration<double>(last - start).count();
  run.p50_ms = Percentile(latencies, 50);
  run.p99_ms = Percentile(latencies, 99);
  SplitAtDeparture(lane->answers, lane->sent, &run);
  run.sent = lane->sent;
  run.latencies_ms = std::move(latencies);
  return run;
}

// Sends count commands on each lane, paced or not, and waits for every answer. Paced
// lanes send within kPairGap of each other at each step of the pace, taking turns at
// going first, so that a channel and the echo it is held against meet the same
// moments of a shared machine and neither is always the one behind the other.
std::vector<Run> Timed(std::vector<Lane> lanes, int count, bool paced) {
  for (Lane& lane : lanes) {
    lane.answers->Reset(count);
    lane.sent.assign(count, Clock::time_point());
  }
  const int width = static_cast<int>(lanes.size());
  const Clock::time_point start = Clock::now();
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < width; ++k) {
      if (paced) {
        std::this_thread::sleep_until(start + i * kPace + k * kPairGap);
      }
      Lane& lane = lanes[(i + k) % width];
      lane.sent[i] = Clock::now();
      lane.send(i);
    }
  }
  std::vector<Run> runs;
  for (Lane& lane : lanes) {
    runs.push_back(Result(&lane, start));
  }
  return runs;
}

class Bench {
public:
  Bench(int count, int paced, int repeats) : count_(count), paced_(paced), repeats_(repeats) {}

  bool Start() {
    setenv("VEXA_SOURCE_DIR", VEXA_SOURCE_DIR, 0);
    service_ = std::make_unique<DevServiceProcess>();
    if (!service_->started()) {
      return false;
    }
    control_ = std::make_unique<DevServiceControl>(*service_);
    control_->Post("/_control/hub/reply_delay", R"({"ms":0})");
    threads_.StartThreads(kAllTaskThreadsMask);
    const std::vector<std::pair<const char*, bool (Bench::*)()>> steps = {
        {"hub echo", &Bench::StartFloor},
        {"Agora signalling", &Bench::StartAgora},
        {"NetEase conference", &Bench::StartNetease},
        {"WebSocket channel", &Bench::StartSocket},
        {"lesson road", &Bench::StartLessonRoad}};
    for (const auto& step : steps) {
      if (!(this->*step.second)()) {
        std::printf("%s: the parties could not join\n", step.first);
        return false;
      }
    }
    return true;
  }

  // Each repeat takes every channel in turn; a channel's paced run shares its window
  // with an echo run of its own, the reference for its p99.
  bool Measure() {
    std::printf(
        "lesson commands, %d per fast run, %d per paced run at 50 per second, %d repeats;"
        " each paced command 1.5 ms from an echo\n",
        count_, paced_, repeats_);
    Channel& floor = channels_.front();
    for (int repeat = 0; repeat < repeats_; ++repeat) {
      for (Channel& channel : channels_) {
        channel.fast.push_back(Timed({LaneOf(channel)}, count_, false).front());
        if (channel.ticked) {
          PacedBesideDepartures(channel, floor);
        } else if (&channel != &floor) {
          std::vector<Run> runs = Timed({LaneOf(channel), LaneOf(floor)}, paced_, true);
          channel.paced.push_back(runs[0]);
          channel.echo.push_back(runs[1]);
          floor.paced.push_back(runs[1]);
        }
        if (!Good(channel)) {
          std::printf("%s: an answer was missing, repeated or out of order\n", channel.name);
          return false;
        }
      }
    }
    Print();
    return true;
  }

  void Stop() {
    if (lesson_hub_) {
      lesson_hub_->StopSendLoop();
    }
    for (const auto& channel : data_channels_) {
      channel->LeaveChannel(nullptr);
    }
    data_channels_.clear();
    if (floor_) {
      floor_->Close();
    }
    AGLoginManager::GetInstance().Logout();
    nim_comp::LoginManager::GetInstance()->DoLogout(false, 1);
    threads_.StopAllThreads();
    NimInitManager::GetInstance()->CleanupSdk();
  }

private:
  struct Channel {
    const char* name;
    // Its commands leave with a send tick, many to a text.
    bool ticked = false;
    std::function<void(int)> send;
    Answers answers;
    std::vector<Run> fast;
    std::vector<Run> paced;
    // The echo runs beside the paced runs.
    std::vector<Run> echo;
  };

  static Lane LaneOf(Channel& channel) { return Lane{&channel.answers, channel.send, {}}; }
  static bool Good(const Channel& channel) {
    const auto good = [](const Run& run) { return run.good; };
    return std::all_of(channel.fast.begin(), channel.fast.end(), good) &&
           std::all_of(channel.paced.begin(), channel.paced.end(), good) &&
           std::all_of(channel.echo.begin(), channel.echo.end(), good);
  }

  // A ticked channel's paced run, its texts each paired with an echo of their own.
  void PacedBesideDepartures(Channel& channel, Channel& floor) {
    floor.answers.Reset(paced_);
    probes_.Arm(floor.send);
    Run run = Timed({LaneOf(channel)}, paced_, true).front();
    Lane lane = LaneOf(floor);
    lane.sent = probes_.Disarm();
    floor.answers.Expect(static_cast<int>(lane.sent.size()));
    Run echo = Result(&lane, lane.sent.empty() ? Clock::now() : lane.sent.front());
    echo.good = echo.good && !lane.sent.empty();
    if (!run.departures.empty() && echo.good) {
      run.echo_at_departures_ms = EchoAtDepartures(echo, run.departures);
    }
    channel.paced.push_back(run);
    channel.echo.push_back(echo);
  }

  std::string Token(const char* account) {
    Json::Value body;
    body["account"] = account;
    Json::Value reply;
    ParseJson(control_->Post("/_control/hub/token", Json::FastWriter().write(body)), &reply);
    return reply["token"].asString();
  }
  std::string HubUrl() const {
    return "wss://localhost:" + std::to_string(service_->port()) + "/hub";
  }
  Channel& Add(const char* name) {
    channels_.emplace_back();
    channels_.back().name = name;
    return channels_.back();
  }
  static bool Wait(const std::function<bool()>& done) {
    const Clock::time_point end = Clock::now() + kDeadline;
    while (!done()) {
      if (Clock::now() > end) {
        return false;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
  }

  bool StartFloor() {
    Channel& floor = Add("hub echo");
    Answers* answers = &floor.answers;
    hub::HubLinkOptions options;
    options.url = HubUrl();
    options.ca_file = service_->caFile();
    auto logged_in = std::make_shared<std::atomic<bool>>(false);
    floor_ = hub::HubLink::Open(
        options,
        [answers, logged_in](const std::string& text) {
          Json::Value frame;
          ParseJson(text, &frame);
          if (frame["type"] == "login_result") {
            *logged_in = frame["code"].asInt() == 200;
          } else if (frame["type"] == "echo") {
            answers->Add(frame["data"].asString());
          }
        },
        [](int) {});
    Json::Value login;
    login["v"] = 1;
    login["type"] = "login";
    login["seq"] = 1;
    login["account"] = kFloorAccount;
    login["token"] = Token(kFloorAccount);
    login["client_type"] = 4;
    floor_->Send(Json::FastWriter().write(login));
    hub::HubLink* link = floor_.get();
    floor.send = [link](int seq) {
      Json::Value echo;
      echo["v"] = 1;
      echo["type"] = "echo";
      echo["seq"] = seq + 2;
      echo["data"] = Command(seq);
      link->Send(Json::FastWriter().write(echo));
    };
    return Wait([logged_in] { return logged_in->load(); });
  }

  bool StartAgora() {
    agoraSdkSetHubAddress(HubUrl().c_str(), service_->caFile().c_str());
    AGLoginManager& login = AGLoginManager::GetInstance();
    login.SetAppId("bench-app");
    login.Start();
    auto online = std::make_shared<std::atomic<bool>>(false);
    removers_.push_back(
        login.RegLoginResultCallback([online](uint32_t, int code) { *online = code == 0; }));
    login.Login("bench-app", kTeacher, Token(kTeacher), 0, "");
    if (!Wait([online] { return online->load(); })) {
      return false;
    }
    auto channel = std::make_shared<AgoraDataChannel>(false);
    ChannelJoinInfo info;
    info.channel_id = "bench-agora";
    return Joined(channel, info) && StudentJoins("sig", R"({"channel":"bench-agora"})") &&
           Follow(Add("Agora signalling"), channel, [](Answers* answers) {
             return AGSignallingChannelManager::GetInstance().RegChannelMessageCallback(
                 [answers](const std::string& channel_id, const std::string& account, uint32_t,
                           const std::string& text) {
                   if (channel_id == "bench-agora" && account == kStudent) {
                     answers->Add(text);
                   }
                 });
           });
  }

  bool StartNetease() {
    const std::string data_dir = data_dir_.path() + "/";
    nim_global_set_app_data_dir(data_dir.c_str());
    nim::SDKConfig config;
    config.hub_address = HubUrl();
    config.ca_file = service_->caFile();
    NimInitManager::GetInstance()->SetSdkConfig(config);
    if (!NimInitManager::GetInstance()->InitSdk(kAppKey, "Vexalore")) {
      return false;
    }
    nim_comp::LoginManager* login = nim_comp::LoginManager::GetInstance();
    login->SetAppKey(kAppKey);
    login->DoLogin(kTeacher, Token(kTeacher));
    if (!Wait([login] { return login->IsLogin(); })) {
      return false;
    }
    auto channel = std::make_shared<NimDataChannel>(true);
    ChannelJoinInfo info;
    info.channel_id = "bench-nim";
    return Joined(channel, info) && StudentJoins("rts", R"({"name":"bench-nim"})") &&
           Follow(Add("NetEase conference"), channel, [channel](Answers* answers) {
             const std::string session_id = channel->GetChannelId();
             return nim_comp::RtsManager::GetInstance()->RegRecDataCb(
                 [answers, session_id](const std::string& session, int, const std::string& uid,
                                       const std::string& data) {
                   if (session == session_id && uid == kStudent) {
                     answers->Add(data);
                   }
                 });
           });
  }

  // The tablet's side: the service's simulated student in the channel, answering
  // each command as the students of the other channels do.
  bool StartSocket() {
    easywsclient::WebSocketsOptions options;
    options.caFile = service_->caFile();
    WebSocketClient::GetInstance()->SetOptions(options);
    const std::string base =
        "wss://localhost:" + std::to_string(service_->port()) + "/tablet/socket/channel/";
    Json::Value joined;
    ParseJson(control_->Post("/_control/channel/bench/student", R"({"user":"7"})"), &joined);
    if (joined["student"] != "7") {
      return false;
    }
    auto channel = std::make_shared<SocketDataChannel>(false);
    ChannelJoinInfo info;
    info.channel_id = "bench";
    info.websocket.base_url = base;
    info.websocket.user_id = "42";
    return Joined(channel, info) && Follow(Add("WebSocket channel"), channel, [](Answers* answers) {
             return WebSocketClient::GetInstance()->AddMessageCallback([answers](std::string text) {
               Json::Value root;
               if (ParseJson(text, &root) && root["type"] == "0" && root["userId"] == "7") {
                 answers->Add(root["msg"].asString());
               }
             });
           });
  }

  // The online-lesson manager over the Agora channel: commands go out with the
  // send loop's ticks and the student's echoes come back as executed commands.
  bool StartLessonRoad() {
    Channel& entry = Add("lesson road (Agora signalling)");
    entry.ticked = true;
    Answers* answers = &entry.answers;
    auto channel = std::make_shared<DepartureChannel>(data_channels_.front(), answers, &probes_);
    ClassManagerPorts ports = ClassManagerPorts::Default();
    ports.data_channel = [channel] { return channel; };
    ports.socket_channel = [] { return std::shared_ptr<BaseDataChannel>(); };
    lesson_hub_ = std::make_unique<ClassManager>(ports);
    ClassOnlineManager::Ports manager_ports;
    manager_ports.hub = lesson_hub_.get();
    lesson_manager_ = std::make_unique<ClassOnlineManager>(manager_ports);
    ClassOnlineManager* manager = lesson_manager_.get();
    QObject::connect(
        lesson_hub_.get(), &ClassManager::SignalAgoraMessageChannelReceive, lesson_hub_.get(),
        [manager](std::string, std::string account, uint32_t, std::string text) {
          if (account == kStudent) {
            manager->HandleDataAsync(text);
          }
        },
        Qt::DirectConnection);
    QObject::connect(
        lesson_hub_.get(), &ClassManager::SignalCommandUploadImage, lesson_hub_.get(),
        [answers](std::string text) { answers->Add(text); }, Qt::DirectConnection);
    entry.send = [manager](int seq) {
      const std::string text = "{\"seq\":" + std::to_string(seq) + "}";
      manager->SendCommand(TEA_UPLOAD_IMG, text.c_str(), nullptr);
    };
    manager->StartSendLoop();
    return true;
  }

  bool Joined(const std::shared_ptr<BaseDataChannel>& channel, const ChannelJoinInfo& info) {
    auto code = std::make_shared<std::atomic<int>>(1);
    channel->JoinChannel(info, [code](const std::string&, int result) { *code = result; });
    data_channels_.push_back(channel);
    return Wait([code] { return code->load() != 1; }) && code->load() == 0;
  }

  bool StudentJoins(const char* kind, const char* body) {
    Json::Value reply;
    ParseJson(
        control_->Post(std::string("/_control/hub/students/") + kStudent + "/lesson/" + kind, body),
        &reply);
    return reply["code"].asInt() == 200;
  }

  bool Follow(Channel& entry, const std::shared_ptr<BaseDataChannel>& channel,
              const std::function<ObserverRemover(Answers*)>& follow) {
    removers_.push_back(follow(&entry.answers));
    entry.send = [channel](int seq) { channel->SendData(Command(seq)); };
    return true;
  }

  void Print() {
    for (const Channel& channel : channels_) {
      std::printf("  %s\n", channel.name);
      PrintSpread("commands per second",
                  Over(channel.fast, [](const Run& r) { return r.per_second; }), "/s");
      PrintSpread("paced p50 latency", Over(channel.paced, [](const Run& r) { return r.p50_ms; }),
                  "ms");
      PrintSpread("paced p99 latency", Over(channel.paced, [](const Run& r) { return r.p99_ms; }),
                  "ms");
      if (channel.echo.empty()) {
        continue;
      }
      PrintSpread("beside: echo p99", Over(channel.echo, [](const Run& r) { return r.p99_ms; }),
                  "ms");
      PrintSpread("p99 / echo p99",
                  Ratios(channel.paced, channel.echo, [](const Run& r) { return r.p99_ms; }), "x");
      if (channel.paced.front().wait_p99_ms > 0) {
        PrintWaitApart(channel);
      } else {
        PrintPooled("commands", "p99", Pooled(channel.paced, &Run::latencies_ms), "echo p99",
                    Pooled(channel.echo, &Run::latencies_ms));
      }
    }
  }

  // The ratio of a field of each paced run to the p99 of the echo beside it.
  template <typename F>
  static Spread Ratios(const std::vector<Run>& paced, const std::vector<Run>& echo, F field) {
    std::vector<double> ratios;
    for (size_t i = 0; i < paced.size(); ++i) {
      ratios.push_back(field(paced[i]) / echo[i].p99_ms);
    }
    return SpreadOf(ratios);
  }

  static void PrintWaitApart(const Channel& channel) {
    PrintSpread("paced p50 tick wait",
                Over(channel.paced, [](const Run& r) { return r.wait_p50_ms; }), "ms");
    PrintSpread("paced p99 tick wait",
                Over(channel.paced, [](const Run& r) { return r.wait_p99_ms; }), "ms");
    PrintSpread("paced p50 after tick",
                Over(channel.paced, [](const Run& r) { return r.after_p50_ms; }), "ms");
    PrintSpread("paced p99 after tick",
                Over(channel.paced, [](const Run& r) { return r.after_p99_ms; }), "ms");
    PrintSpread("beside: echo p99 then", Over(channel.paced, EchoThenP99), "ms");
    PrintSpread("after tick / echo then",
                Over(channel.paced, [](const Run& r) { return r.after_p99_ms / EchoThenP99(r); }),
                "x");
    PrintPooled("texts", "after tick p99", Pooled(channel.paced, &Run::after_ms), "echo then p99",
                Pooled(channel.paced, &Run::echo_at_departures_ms));
  }

  static double EchoThenP99(const Run& run) { return Percentile(run.echo_at_departures_ms, 99); }

  // The samples of every repeat together, for a p99 of more than a few worst ones.
  static std::vector<double> Pooled(const std::vector<Run>& runs,
                                    std::vector<double> Run::*samples) {
    std::vector<double> pooled;
    for (const Run& run : runs) {
      pooled.insert(pooled.end(), (run.*samples).begin(), (run.*samples).end());
    }
    return pooled;
  }

  static void PrintPooled(const char* unit, const char* what, const std::vector<double>& samples,
                          const char* echo_what, const std::vector<double>& echo) {
    const double p99 = Percentile(samples, 99);
    const double echo_p99 = Percentile(echo, 99);
    std::printf("    pooled, %zu %s: %s %.3f ms, %s %.3f ms, %.3f x\n", samples.size(), unit, what,
                p99, echo_what, echo_p99, p99 / echo_p99);
  }

  const int count_;
  const int paced_;
  const int repeats_;
  // The SDK's data folder.
  ScratchFolder data_dir_;
  std::unique_ptr<DevServiceProcess> service_;
  std::unique_ptr<DevServiceControl> control_;
  BaseThreadManager threads_;
  std::unique_ptr<hub::HubLink> floor_;
  std::vector<std::shared_ptr<BaseDataChannel>> data_channels_;
  std::vector<ObserverRemover> removers_;
  DepartureProbes probes_;
  std::unique_ptr<ClassManager> lesson_hub_;
  std::unique_ptr<ClassOnlineManager> lesson_manager_;
  // A list, not a vector: the answers' addresses stay put as channels are added.
  std::list<Channel> channels_;
};

}  // namespace

int main(int argc, char** argv) {
  const bool brief = ShortRun(argc, argv);
  Bench bench(Option(argc, argv, "--count", brief ? 20 : kDefaultCount),
              Option(argc, argv, "--paced", brief ? 30 : kDefaultPaced),
              Option(argc, argv, "--repeats", brief ? 1 : kDefaultRepeats));
  QCoreApplication application(argc, argv);
  if (!bench.Start()) {
    bench.Stop();
    return 1;
  }
  const bool good = bench.Measure();
  bench.Stop();
  return good ? 0 : 1;
}
