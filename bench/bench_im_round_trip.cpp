// A text from the IM SDK through the hub to a second party and back, against
// the floor of that path: a relayed echo between two raw hub links through the
// same hub (party A relays a frame to B, B relays it back), which crosses the
// hub twice like the text but keeps nothing and answers nothing. The second
// party is a raw hub link logged in as a student that is not simulated; it
// answers each text with the same text and each relay with the same data.
// Every loop runs one round trip at a time, 10,000 each (--count N changes
// it), and checks every reply. The loops take turns in blocks of 100 round
// trips (--block N), so that a machine busier for a while slows them alike;
// --loop K (1 echo, 2 relay, 3 raw IM, 4 IM, 5 minimal) runs that loop alone, for a
// profiler, and prints its time and latency without ratios. Two more loops show where the time
// goes: an echo on one hub link (the hub crossed once), and the same texts sent from a raw hub link
// instead of the SDK (what the hub does for a message without the SDK). The reference for the
// SDK's own cost is a minimal client: one blocking TLS WebSocket connection that sends the same
// text and reads the ack and the reply from their JSON. The SDK has
// the receive and send-ack callbacks the program registers, and both parse their JSON as the
// program does; both loops write the text they send in the same way. Client CPU is the
// process's less the answering student's thread; the SDK's thread counts for the IM loop
// alone, all of it, whenever it ran (what it leaves for idle moments too).
// Prints, over the repeats, min/median/max of the times, of the CPU per round trip, of the
// ratios, and of the p50 and p99 latency. --short runs a few round trips of one repeat, to
// see that every loop still works.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <pthread.h>
#include <time.h>

#include <atomic>

#include <json/reader.h>
#include <json/writer.h>

#include "bench/minimal_wss_client.h"
#include "bench/spread.h"
#include "platform/hub_link/hub_link.h"
#include "platform/nim/sdk/nim_sdk_api.h"
#include "tests/support/dev_service_control.h"
#include "tests/support/dev_service_process.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kDefaultCount = 10000;
constexpr int kDefaultRepeats = 3;
constexpr int kDefaultBlock = 100;
constexpr char kTeacher[] = "t_wang_demos";
constexpr char kStudent[] = "s_wu_you";
constexpr char kMinimalAccount[] = "t_li_demo";
constexpr auto kReplyDeadline = std::chrono::seconds(10);

// One reader per thread, as the program keeps for the SDK's texts.
Json::Value Parse(const std::string& text) {
  thread_local const std::unique_ptr<Json::CharReader> reader(
      Json::CharReaderBuilder().newCharReader());
  Json::Value value;
  reader->parse(text.data(), text.data() + text.size(), &value, nullptr);
  return value;
}

std::string Text(const Json::Value& value) {
  static const Json::StreamWriterBuilder builder = [] {
    Json::StreamWriterBuilder made;
    made["indentation"] = "";
    return made;
  }();
  return Json::writeString(builder, value);
}

// Frames handed from a callback thread to the loop, one kind at a time.
class Mailbox {
public:
  void Put(Json::Value value) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      values_.push_back(std::move(value));
    }
    // After the unlock: the woken loop finds the mutex free instead of waiting on it again.
    arrived_.notify_one();
  }
  bool Take(Json::Value* value) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!arrived_.wait_for(lock, kReplyDeadline, [this] { return !values_.empty(); })) {
      return false;
    }
    *value = std::move(values_.front());
    values_.erase(values_.begin());
    return true;
  }

private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Json::Value> values_;
};

double CpuSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return now.tv_sec + now.tv_nsec / 1e9;
}

// The CPU time of one thread, once that thread has named itself.
class ThreadCpu {
public:
  // From the thread itself; the first call counts.
  void NameCurrent() {
    if (named_.load(std::memory_order_acquire)) {
      return;
    }
    pthread_getcpuclockid(pthread_self(), &clock_);
    named_.store(true, std::memory_order_release);
  }
  double Seconds() const { return named_.load(std::memory_order_acquire) ? CpuSeconds(clock_) : 0; }

private:
  clockid_t clock_{};
  std::atomic<bool> named_{false};
};

// The CPU the process spent, less what the answering student's thread and the SDK's
// thread spent: the SDK's thread is counted apart.
class ClientCpu {
public:
  ThreadCpu& student() { return student_; }
  ThreadCpu& sdk() { return sdk_; }
  double Seconds() const {
    return CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - student_.Seconds() - sdk_.Seconds();
  }

private:
  ThreadCpu student_;
  ThreadCpu sdk_;
};

// The latencies and client CPU of one loop, gathered block by block.
class Series {
public:
  // Runs count round trips, one at a time; round_trip(i) does the i-th and tells
  // whether its reply was right.
  bool Add(int first, int count, const std::function<bool(int)>& round_trip, const ClientCpu& cpu) {
    const double cpu_before = cpu.Seconds();
    const bool good = AddTrips(first, count, round_trip);
    cpu_seconds_ += cpu.Seconds() - cpu_before;
    return good;
  }
  // CPU spent for the loop outside its blocks.
  void AddCpu(double seconds) { cpu_seconds_ += seconds; }
  double Seconds() const {
    double sum_ms = 0;
    for (double ms : latencies_ms_) {
      sum_ms += ms;
    }
    return sum_ms / 1000;
  }
  double CpuMicrosPerTrip() const {
    return latencies_ms_.empty() ? 0 : cpu_seconds_ * 1e6 / latencies_ms_.size();
  }
  double Percentile(int percent) const { return ::Percentile(latencies_ms_, percent); }

private:
  bool AddTrips(int first, int count, const std::function<bool(int)>& round_trip) {
    for (int i = first; i < first + count; ++i) {
      const Clock::time_point sent = Clock::now();
      const bool good = round_trip(i);
      latencies_ms_.push_back(
          std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
      if (!good) {
        return false;
      }
    }
    return true;
  }

  std::vector<double> latencies_ms_;
  double cpu_seconds_ = 0;
};

struct Run {
  double seconds = 0;
  double cpu_us = 0;
  double p50_ms = 0;
  double p99_ms = 0;
};

Run Summary(const Series& series) {
  return Run{series.Seconds(), series.CpuMicrosPerTrip(), series.Percentile(50),
             series.Percentile(99)};
}

constexpr int kLoops = 5;
const char* const kLoopNames[kLoops] = {"echo", "relay", "raw IM", "IM", "minimal"};

// One line per loop (only the one that ran, when one was named) for a field of its runs.
void PrintLoops(const std::vector<Run> (&runs)[kLoops], int only, const char* what,
                double Run::*field, const char* unit) {
  for (int loop = 0; loop < kLoops; ++loop) {
    if (only == 0 || only == loop + 1) {
      const std::string label = std::string(kLoopNames[loop]) + " " + what;
      PrintSpread(label.c_str(), Over(runs[loop], [field](const Run& r) { return r.*field; }),
                  unit);
    }
  }
}

// A raw hub link logged in to the hub; frames of interest land in its mailbox.
class RawParty {
public:
  // cpu, when given, leaves out the thread that serves this party.
  RawParty(const DevServiceProcess& service, const std::string& account, const std::string& token,
           bool answer_texts, ThreadCpu* cpu = nullptr)
      : answer_texts_(answer_texts), cpu_(cpu) {
    hub::HubLinkOptions options;
    options.url = "wss://localhost:" + std::to_string(service.port()) + "/hub";
    options.ca_file = service.caFile();
    link_ = hub::HubLink::Open(
        options, [this](const std::string& frame) { OnFrame(frame); }, [](int) {});
    Json::Value login;
    login["type"] = "login";
    login["account"] = account;
    login["token"] = token;
    login["client_type"] = 4;
    Send(login, 0);
  }
  ~RawParty() { link_->Close(); }

  void Send(Json::Value frame, int64_t seq) {
    frame["v"] = 1;
    frame["seq"] = static_cast<Json::Int64>(seq);
    link_->Send(Text(frame));
  }
  Mailbox& mailbox() { return mailbox_; }

private:
  void OnFrame(const std::string& text) {
    if (cpu_ != nullptr) {
      cpu_->NameCurrent();
    }
    Json::Value frame = Parse(text);
    const std::string type = frame["type"].asString();
    if (type == "relay" && answer_texts_) {
      Json::Value back;
      back["type"] = "relay";
      back["to"] = frame["from_id"];
      back["data"] = frame["data"];
      Send(back, ++seq_);
    } else if (type == "msg" && answer_texts_) {
      Json::Value reply;
      reply["type"] = "send_msg";
      reply["msg"]["to_accid"] = frame["msg"]["from_id"];
      reply["msg"]["to_type"] = 0;
      reply["msg"]["client_msg_id"] = "re-" + frame["msg"]["client_msg_id"].asString();
      reply["msg"]["msg_type"] = 0;
      reply["msg"]["msg_body"] = frame["msg"]["msg_body"];
      Send(reply, ++seq_);
    } else if (type == "echo" || type == "login_result" || type == "msg" || type == "relay") {
      mailbox_.Put(frame);
    }
  }

  const bool answer_texts_;
  ThreadCpu* const cpu_;
  int64_t seq_ = 0;
  Mailbox mailbox_;
  std::unique_ptr<hub::HubLink> link_;
};

bool LoggedIn(RawParty* party) {
  Json::Value answer;
  return party->mailbox().Take(&answer) && answer["code"].asInt() == 200;
}

std::function<bool(int)> EchoTrip(RawParty* party) {
  return [party](int i) {
    Json::Value echo;
    echo["type"] = "echo";
    echo["data"] = "ping " + std::to_string(i);
    party->Send(echo, i + 1);
    Json::Value answer;
    return party->mailbox().Take(&answer) && answer["seq"].asInt() == i + 1 &&
           answer["data"].asString() == echo["data"].asString();
  };
}

// The floor of the two-party path: a frame relayed to the answering student and back.
std::function<bool(int)> RelayTrip(RawParty* party) {
  return [party](int i) {
    Json::Value relay;
    relay["type"] = "relay";
    relay["to"] = kStudent;
    relay["data"] = "ping " + std::to_string(i);
    party->Send(relay, i + 1);
    Json::Value answer;
    return party->mailbox().Take(&answer) && answer["type"].asString() == "relay" &&
           answer["from_id"].asString() == kStudent &&
           answer["data"].asString() == relay["data"].asString();
  };
}

// A text to the answering student, as the SDK's frame carries it.
Json::Value TextTo(const std::string& id) {
  Json::Value msg;
  msg["to_accid"] = kStudent;
  msg["to_type"] = 0;
  msg["client_msg_id"] = id;
  msg["msg_type"] = 0;
  msg["msg_body"] = "text " + id;
  return msg;
}

// The same exchange as the SDK's, from a raw hub link.
std::function<bool(int)> RawImTrip(RawParty* party, int round) {
  return [party, round](int i) {
    const std::string id = "raw" + std::to_string(round) + "-" + std::to_string(i);
    Json::Value text;
    text["type"] = "send_msg";
    text["msg"] = TextTo(id);
    party->Send(text, i + 1);
    Json::Value reply;
    return party->mailbox().Take(&reply) &&
           reply["msg"]["client_msg_id"].asString() == "re-" + id &&
           reply["msg"]["msg_body"].asString() == "text " + id;
  };
}

// Where the SDK's results go, and whose thread they come on.
struct SdkSink {
  Mailbox* mailbox;
  ThreadCpu* sdk_cpu;
};

void OnSdkResult(int code, const char* json, const void* user_data) {
  const SdkSink* sink = static_cast<const SdkSink*>(user_data);
  sink->sdk_cpu->NameCurrent();
  Json::Value value = Parse(json);
  value["_code"] = code;
  sink->mailbox->Put(std::move(value));
}

// The text of TextTo(id), written as the minimal client writes its frame.
std::string TextParams(const std::string& id) {
  return R"({"msg":{"to_accid":")" + std::string(kStudent) + R"(","to_type":0,"client_msg_id":")" +
         id + R"(","msg_type":0,"msg_body":"text )" + id + R"("}})";
}

std::function<bool(int)> ImTrip(Mailbox* acks, Mailbox* replies, int round) {
  return [acks, replies, round](int i) {
    const std::string id = "r" + std::to_string(round) + "-" + std::to_string(i);
    nim_talk_send_msg(TextParams(id).c_str(), "", nullptr, nullptr, nullptr, nullptr);
    Json::Value ack;
    Json::Value reply;
    return acks->Take(&ack) && ack["_code"].asInt() == 200 &&
           ack["client_msg_id"].asString() == id && replies->Take(&reply) &&
           reply["content"]["from_id"].asString() == kStudent &&
           reply["content"]["client_msg_id"].asString() == "re-" + id &&
           reply["content"]["msg_body"].asString() == "text " + id;
  };
}

// The same text from the minimal client, which reads each frame's JSON as any client must.
std::function<bool(int)> MinimalTrip(MinimalWssClient* client, int round) {
  return [client, round](int i) {
    const std::string id = "m" + std::to_string(round) + "-" + std::to_string(i);
    client->SendText(R"({"v":1,"seq":)" + std::to_string(i + 1) +
                     R"(,"type":"send_msg","msg":{"to_accid":")" + kStudent +
                     R"(","to_type":0,"client_msg_id":")" + id +
                     R"(","msg_type":0,"msg_body":"text )" + id + R"("}})");
    bool acked = false;
    std::string text;
    while (client->ReadText(&text)) {
      const Json::Value frame = Parse(text);
      const std::string type = frame["type"].asString();
      if (type == "send_msg_ack") {
        acked = frame["seq"].asInt() == i + 1 && frame["code"].asInt() == 200 &&
                frame["client_msg_id"].asString() == id;
      } else if (type == "msg") {
        const Json::Value& msg = frame["msg"];
        return acked && msg["from_id"].asString() == kStudent &&
               msg["client_msg_id"].asString() == "re-" + id &&
               msg["msg_body"].asString() == "text " + id;
      }
    }
    return false;
  };
}

// Logs the minimal client in; false when the hub did not accept it.
bool LogIn(MinimalWssClient* client, const std::string& account, const std::string& token) {
  std::string text;
  return client->open() &&
         client->SendText(R"({"v":1,"seq":0,"type":"login","account":")" + account +
                          R"(","token":")" + token + R"(","client_type":4})") &&
         client->ReadText(&text) && text.find(R"("code":200)") != std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  const bool brief = ShortRun(argc, argv);
  const int count = Option(argc, argv, "--count", brief ? 100 : kDefaultCount);
  const int repeats = Option(argc, argv, "--repeats", brief ? 1 : kDefaultRepeats);
  const int block = Option(argc, argv, "--block", brief ? 20 : kDefaultBlock);
  const char* loop_text = OptionText(argc, argv, "--loop");
  const int only = loop_text != nullptr ? std::atoi(loop_text) : 0;
  if (loop_text != nullptr && (only < 1 || only > kLoops)) {
    std::fprintf(stderr,
                 "--loop takes 1 (echo), 2 (relay), 3 (raw IM), 4 (IM) or 5 (minimal), not %s\n",
                 loop_text);
    return 2;
  }
  setenv("VEXA_SOURCE_DIR", VEXA_SOURCE_DIR, 0);
  DevServiceProcess service;
  if (!service.started()) {
    std::printf("the development service did not start\n");
    return 1;
  }
  DevServiceControl control(service);
  auto token = [&control](const char* account) {
    Json::Value body;
    body["account"] = account;
    return Parse(control.Post("/_control/hub/token", Text(body)))["token"].asString();
  };

  ClientCpu client_cpu;
  RawParty student(service, kStudent, token(kStudent), true, &client_cpu.student());
  RawParty floor(service, "s_he_tian", token("s_he_tian"), false);
  Json::Value config;
  config["hub_address"] = "wss://localhost:" + std::to_string(service.port()) + "/hub";
  config["ca_file"] = service.caFile();
  nim_client_init("bench", "Vexalore", "", Text(config).c_str());
  Mailbox login_steps;
  Mailbox replies;
  Mailbox acks;
  SdkSink login_sink{&login_steps, &client_cpu.sdk()};
  SdkSink reply_sink{&replies, &client_cpu.sdk()};
  SdkSink ack_sink{&acks, &client_cpu.sdk()};
  nim_talk_reg_receive_cb("", &OnSdkResult, &reply_sink);
  nim_talk_reg_ack_cb("", &OnSdkResult, &ack_sink);
  Json::Value login;
  login["app_key"] = "bench";
  login["account"] = kTeacher;
  login["token"] = token(kTeacher);
  nim_client_login(Text(login).c_str(), "", &OnSdkResult, &login_sink);
  Json::Value step;
  MinimalWssClient minimal(service.port(), service.caFile());
  bool ready = LoggedIn(&student) && LoggedIn(&floor) &&
               LogIn(&minimal, kMinimalAccount, token(kMinimalAccount));
  while (ready && login_steps.Take(&step) && step["login_step"].asInt() < 3) {
  }
  if (!ready || step["_code"].asInt() != 200) {
    std::printf("a party could not log in to the hub\n");
    return 1;
  }

  const long rss_before_kib = StatusKib("VmRSS:");
  std::printf("IM round trip through the hub vs a relayed echo, %d round trips, %d repeats\n",
              count, repeats);
  std::vector<Run> runs[kLoops];
  std::vector<double> ratios;
  std::vector<double> echo_ratios;
  std::vector<double> raw_ratios;
  std::vector<double> cpu_ratios;
  std::vector<double> minimal_ratios;
  std::vector<double> im_minimal_ratios;
  bool all_good = true;
  for (int repeat = 0; repeat < repeats && all_good; ++repeat) {
    const std::function<bool(int)> trips[] = {
        EchoTrip(&floor), RelayTrip(&floor), RawImTrip(&floor, repeat),
        ImTrip(&acks, &replies, repeat), MinimalTrip(&minimal, repeat)};
    Series series[kLoops];
    const double sdk_cpu_before = client_cpu.sdk().Seconds();
    // The loops take turns block by block, so that a machine busier for a while
    // slows all four alike and their ratios hold.
    for (int first = 0; first < count && all_good; first += block) {
      const int size = std::min(block, count - first);
      for (int loop = 0; loop < kLoops && all_good; ++loop) {
        all_good = (only != 0 && only != loop + 1) ||
                   series[loop].Add(first, size, trips[loop], client_cpu);
      }
    }
    // The SDK's thread works for the IM loop alone, and some of it after the loop's blocks.
    series[3].AddCpu(client_cpu.sdk().Seconds() - sdk_cpu_before);
    for (int loop = 0; loop < kLoops; ++loop) {
      runs[loop].push_back(Summary(series[loop]));
    }
    const double im_seconds = runs[3].back().seconds;
    ratios.push_back(im_seconds / runs[1].back().seconds);
    echo_ratios.push_back(im_seconds / runs[0].back().seconds);
    raw_ratios.push_back(im_seconds / runs[2].back().seconds);
    cpu_ratios.push_back(runs[3].back().cpu_us / runs[4].back().cpu_us);
    minimal_ratios.push_back(runs[4].back().seconds / runs[1].back().seconds);
    im_minimal_ratios.push_back(im_seconds / runs[4].back().seconds);
  }
  // What the process kept of all the round trips: the SDK's message log grows with the IM loop's.
  const long rss_growth_kib = StatusKib("VmRSS:") - rss_before_kib;
  nim_client_cleanup("");
  if (!all_good) {
    std::printf("a reply was missing or wrong\n");
    return 1;
  }
  std::printf(
      "    memory kept: %.1f MiB, %.0f bytes per round trip of all loops\n",
      rss_growth_kib / 1024.0,
      rss_growth_kib * 1024.0 / (static_cast<double>(count) * repeats * (only == 0 ? kLoops : 1)));
  PrintLoops(runs, only, "time", &Run::seconds, "s");
  PrintLoops(runs, only, "CPU/trip", &Run::cpu_us, "us");
  if (only == 0) {
    // A skipped loop has no time to compare with.
    PrintSpread("ratio IM/minimal (goal <= 1.15)", SpreadOf(im_minimal_ratios), "x");
    PrintSpread("ratio IM/relay", SpreadOf(ratios), "x");
    PrintSpread("ratio IM/echo", SpreadOf(echo_ratios), "x");
    PrintSpread("ratio IM/raw IM", SpreadOf(raw_ratios), "x");
    PrintSpread("ratio minimal/relay", SpreadOf(minimal_ratios), "x");
    PrintSpread("CPU IM/minimal (goal <= 2)", SpreadOf(cpu_ratios), "x");
  }
  PrintLoops(runs, only, "p50 latency", &Run::p50_ms, "ms");
  PrintLoops(runs, only, "p99 latency", &Run::p99_ms, "ms");
  return 0;
}
