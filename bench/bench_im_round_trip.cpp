// A text from the IM SDK through the hub to a second party and back, against
// the floor of that path: a relayed echo between two raw hub links through the
// same hub (party A relays a frame to B, B relays it back), which crosses the
// hub twice like the text but keeps nothing and answers nothing. The second
// party is a raw hub link logged in as a student that is not simulated; it
// answers each text with the same text and each relay with the same data.
// Every loop runs one round trip at a time, 10,000 each (--count N changes
// it), and checks every reply. The loops take turns in blocks of 100 round
// trips (--block N), so that a machine busier for a while slows them alike;
// --loop K (1 echo, 2 relay, 3 raw IM, 4 IM) runs that loop alone, for a
// profiler, and prints its time and latency without ratios. Two more loops show where the time
// goes: an echo on one hub link (the hub crossed once), and the same texts sent from a raw hub link
// instead of the SDK (what the hub does for a message without the SDK). Prints, over the repeats,
// min/median/max of the times, of the ratios, and of the p50 and p99 latency.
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

#include <json/reader.h>
#include <json/writer.h>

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
constexpr auto kReplyDeadline = std::chrono::seconds(10);

Json::Value Parse(const std::string& text) {
  Json::Value value;
  std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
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
  void Put(const Json::Value& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    values_.push_back(value);
    arrived_.notify_all();
  }
  bool Take(Json::Value* value) {
    std::unique_lock<std::mutex> lock(mutex_);
    if (!arrived_.wait_for(lock, kReplyDeadline, [this] { return !values_.empty(); })) {
      return false;
    }
    *value = values_.front();
    values_.erase(values_.begin());
    return true;
  }

private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<Json::Value> values_;
};

// The latencies of one loop, gathered block by block.
class Series {
public:
  // Runs count round trips, one at a time; round_trip(i) does the i-th and tells
  // whether its reply was right.
  bool Add(int first, int count, const std::function<bool(int)>& round_trip) {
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
  double Seconds() const {
    double sum_ms = 0;
    for (double ms : latencies_ms_) {
      sum_ms += ms;
    }
    return sum_ms / 1000;
  }
  double Percentile(int percent) const { return ::Percentile(latencies_ms_, percent); }

private:
  std::vector<double> latencies_ms_;
};

struct Run {
  double seconds = 0;
  double p50_ms = 0;
  double p99_ms = 0;
};

Run Summary(const Series& series) {
  return Run{series.Seconds(), series.Percentile(50), series.Percentile(99)};
}

constexpr int kLoops = 4;
const char* const kLoopNames[kLoops] = {"echo", "relay", "raw IM", "IM"};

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
  RawParty(const DevServiceProcess& service, const std::string& account, const std::string& token,
           bool answer_texts)
      : answer_texts_(answer_texts) {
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

void OnSdkResult(int code, const char* json, const void* user_data) {
  Json::Value value = Parse(json);
  value["_code"] = code;
  static_cast<Mailbox*>(const_cast<void*>(user_data))->Put(value);
}

std::function<bool(int)> ImTrip(Mailbox* replies, int round) {
  return [replies, round](int i) {
    const std::string id = "r" + std::to_string(round) + "-" + std::to_string(i);
    Json::Value params;
    params["msg"] = TextTo(id);
    nim_talk_send_msg(Text(params).c_str(), "", nullptr, nullptr, nullptr, nullptr);
    Json::Value reply;
    return replies->Take(&reply) && reply["content"]["from_id"].asString() == kStudent &&
           reply["content"]["client_msg_id"].asString() == "re-" + id &&
           reply["content"]["msg_body"].asString() == "text " + id;
  };
}

}  // namespace

int main(int argc, char** argv) {
  const int count = Option(argc, argv, "--count", kDefaultCount);
  const int repeats = Option(argc, argv, "--repeats", kDefaultRepeats);
  const int block = Option(argc, argv, "--block", kDefaultBlock);
  const char* loop_text = OptionText(argc, argv, "--loop");
  const int only = loop_text != nullptr ? std::atoi(loop_text) : 0;
  if (loop_text != nullptr && (only < 1 || only > kLoops)) {
    std::fprintf(stderr, "--loop takes 1 (echo), 2 (relay), 3 (raw IM) or 4 (IM), not %s\n",
                 loop_text);
    return 2;
  }
  setenv("VEXA_SOURCE_DIR", VEXA_SOURCE_DIR, 0);
  DevServiceProcess service;
  if (!service.started()) {
    std::printf("the development service did not start\n");
    return 1;
  }
  DevServiceControl control(service.port(), service.caFile());
  auto token = [&control](const char* account) {
    Json::Value body;
    body["account"] = account;
    return Parse(control.Post("/_control/hub/token", Text(body)))["token"].asString();
  };

  RawParty student(service, kStudent, token(kStudent), true);
  RawParty floor(service, "s_he_tian", token("s_he_tian"), false);
  Json::Value config;
  config["hub_address"] = "wss://localhost:" + std::to_string(service.port()) + "/hub";
  config["ca_file"] = service.caFile();
  nim_client_init("bench", "Vexalore", "", Text(config).c_str());
  Mailbox login_steps;
  Mailbox replies;
  nim_talk_reg_receive_cb("", &OnSdkResult, &replies);
  Json::Value login;
  login["app_key"] = "bench";
  login["account"] = kTeacher;
  login["token"] = token(kTeacher);
  nim_client_login(Text(login).c_str(), "", &OnSdkResult, &login_steps);
  Json::Value step;
  bool ready = LoggedIn(&student) && LoggedIn(&floor);
  while (ready && login_steps.Take(&step) && step["login_step"].asInt() < 3) {
  }
  if (!ready || step["_code"].asInt() != 200) {
    std::printf("a party could not log in to the hub\n");
    return 1;
  }

  std::printf("IM round trip through the hub vs a relayed echo, %d round trips, %d repeats\n",
              count, repeats);
  std::vector<Run> runs[kLoops];
  std::vector<double> ratios;
  std::vector<double> echo_ratios;
  std::vector<double> raw_ratios;
  bool all_good = true;
  for (int repeat = 0; repeat < repeats && all_good; ++repeat) {
    const std::function<bool(int)> trips[] = {EchoTrip(&floor), RelayTrip(&floor),
                                              RawImTrip(&floor, repeat), ImTrip(&replies, repeat)};
    Series series[kLoops];
    // The loops take turns block by block, so that a machine busier for a while
    // slows all four alike and their ratios hold.
    for (int first = 0; first < count && all_good; first += block) {
      const int size = std::min(block, count - first);
      for (int loop = 0; loop < kLoops && all_good; ++loop) {
        all_good = (only != 0 && only != loop + 1) || series[loop].Add(first, size, trips[loop]);
      }
    }
    for (int loop = 0; loop < kLoops; ++loop) {
      runs[loop].push_back(Summary(series[loop]));
    }
    const double im_seconds = runs[3].back().seconds;
    ratios.push_back(im_seconds / runs[1].back().seconds);
    echo_ratios.push_back(im_seconds / runs[0].back().seconds);
    raw_ratios.push_back(im_seconds / runs[2].back().seconds);
  }
  nim_client_cleanup("");
  if (!all_good) {
    std::printf("a reply was missing or wrong\n");
    return 1;
  }
  PrintLoops(runs, only, "time", &Run::seconds, "s");
  if (only == 0) {
    // A skipped loop has no time to compare with.
    PrintSpread("ratio IM/relay (goal <= 1.5)", SpreadOf(ratios), "x");
    PrintSpread("ratio IM/echo", SpreadOf(echo_ratios), "x");
    PrintSpread("ratio IM/raw IM", SpreadOf(raw_ratios), "x");
  }
  PrintLoops(runs, only, "p50 latency", &Run::p50_ms, "ms");
  PrintLoops(runs, only, "p99 latency", &Run::p99_ms, "ms");
  return 0;
}
