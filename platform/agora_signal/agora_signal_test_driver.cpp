/*
 * Swaps the signalling SDK's transport for one in memory, so a test can read what the SDK sends
 * and feed frames back. Attach installs a maker that gives each new connection a DriverTransport
 * and remembers the newest one for Deliver and DropConnection. Sent frames from all connections
 * gather in one queue, which TakeSentFrames and WaitForSentFrame empty. One mutex guards this
 * shared state, and callback work goes to the SDK's callback thread. Detach should end each use,
 * since the state lasts for the whole process.
 */
#include "platform/agora_signal/agora_signal_test_driver.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

#include "platform/agora_signal/signal_callback_thread.h"
#include "platform/agora_signal/signal_instances.h"
#include "platform/agora_signal/signal_transport.h"
#include "platform/agora_signal/stand_in_signal_sdk.h"

namespace {

constexpr int kFlushTimeoutMs = 15000;

// Shared by the transport and the driver, so the sinks stay alive while either still holds them;
// closed is read and written under the state mutex.
struct Connection {
  agora_sdk_win::SignalTransport::FrameSink on_frame;
  agora_sdk_win::SignalTransport::CloseSink on_closed;
  bool closed = false;
};

struct DriverState {
  std::mutex mutex;
  std::condition_variable sent_changed;
  std::deque<std::string> sent;
  std::shared_ptr<Connection> last;
  int login_code = 0;
  uint32_t login_uid = 0;
};

DriverState& State() {
  static DriverState state;
  return state;
}

// Text that is not a JSON object, or has no string "type", gives an empty string.
std::string TypeOf(const std::string& frame) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(frame))
      .object()
      .value("type")
      .toString()
      .toStdString();
}

class DriverTransport final : public agora_sdk_win::SignalTransport {
public:
  explicit DriverTransport(std::shared_ptr<Connection> connection)
      : connection_(std::move(connection)) {}
  ~DriverTransport() override { Close(); }

  void Send(const std::string& frame) override {
    std::lock_guard<std::mutex> lock(State().mutex);
    if (connection_->closed) {
      return;
    }
    State().sent.push_back(frame);
    State().sent_changed.notify_all();
    // A login code of 0 means no automatic answer; the frame stays in the queue either way, so
    // tests can still inspect the login.
    if (State().login_code != 0 && TypeOf(frame) == "login") {
      QJsonObject answer{{"v", 1}, {"type", "login_result"}, {"code", State().login_code}};
      if (State().login_code == 200) {
        // QJsonValue stores numbers as doubles, which hold every 32-bit uid exactly.
        answer.insert("uid", static_cast<double>(State().login_uid));
      }
      // Runs inside Send with the mutex held, so the sink must not send or close on this thread
      // before it returns.
      connection_->on_frame(QJsonDocument(answer).toJson(QJsonDocument::Compact).toStdString());
    }
  }

  void Close() override {
    std::lock_guard<std::mutex> lock(State().mutex);
    connection_->closed = true;
  }

private:
  std::shared_ptr<Connection> connection_;
};

// Returns a shared copy so that callers can run a sink after the lock is released, even if a newer
// connection replaces this one meanwhile.
std::shared_ptr<Connection> Last() {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (!State().last || State().last->closed) {
    return nullptr;
  }
  return State().last;
}

}  // namespace

void AgoraSignalTestDriver::Attach() {
  agora_sdk_win::SetSignalTransportMaker([](agora_sdk_win::SignalTransport::FrameSink on_frame,
                                            agora_sdk_win::SignalTransport::CloseSink on_closed) {
    auto connection = std::make_shared<Connection>();
    connection->on_frame = std::move(on_frame);
    connection->on_closed = std::move(on_closed);
    std::lock_guard<std::mutex> lock(State().mutex);
    State().last = connection;
    return std::make_unique<DriverTransport>(connection);
  });
}

void AgoraSignalTestDriver::Detach() {
  agora_sdk_win::SetSignalTransportMaker(nullptr);
  // Comes after the maker is removed and before the clearing, so frames sent by callbacks already
  // queued are cleared too. The mutex is not held here because those callbacks may need it to
  // send.
  FlushCallbacks();
  std::lock_guard<std::mutex> lock(State().mutex);
  State().sent.clear();
  State().last.reset();
  State().login_code = 0;
}

std::vector<std::string> AgoraSignalTestDriver::TakeSentFrames() {
  std::lock_guard<std::mutex> lock(State().mutex);
  std::vector<std::string> frames(State().sent.begin(), State().sent.end());
  State().sent.clear();
  return frames;
}

bool AgoraSignalTestDriver::WaitForSentFrame(const std::string& type, std::string* frame,
                                             int timeout_ms) {
  std::unique_lock<std::mutex> lock(State().mutex);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (true) {
    // Takes frames from the front until one matches; later frames stay queued for the next call.
    while (!State().sent.empty()) {
      std::string next = std::move(State().sent.front());
      State().sent.pop_front();
      if (TypeOf(next) == type) {
        if (frame != nullptr) {
          *frame = std::move(next);
        }
        return true;
      }
    }
    // The wait releases the mutex so that Send can add frames. If time runs out but a frame has
    // arrived, the loop looks at it before giving up.
    if (State().sent_changed.wait_until(lock, deadline) == std::cv_status::timeout &&
        State().sent.empty()) {
      return false;
    }
  }
}

void AgoraSignalTestDriver::Deliver(const std::string& frame_json) {
  if (auto connection = Last()) {
    connection->on_frame(frame_json);
  }
}

void AgoraSignalTestDriver::DropConnection() {
  if (auto connection = Last()) {
    {
      std::lock_guard<std::mutex> lock(State().mutex);
      // Marked closed before the sink runs, so frames sent in reply to the loss on this connection
      // are dropped. The lock ends first because the sink may call back into the transport.
      connection->closed = true;
    }
    connection->on_closed(1006);
  }
}

void AgoraSignalTestDriver::SetAutoAnswerLogin(int code, uint32_t uid) {
  std::lock_guard<std::mutex> lock(State().mutex);
  State().login_code = code;
  State().login_uid = uid;
}

void AgoraSignalTestDriver::CallBack(agora_sdk_win::IAgoraAPI* sdk,
                                     std::function<void(agora_sdk_win::ICallBack& handler)> call) {
  agora_sdk_win::SignalCallbackThread::Post([sdk, call = std::move(call)] {
    // The handler is looked up when the task runs, so one installed after posting is used, and a
    // null one skips the call. The sdk pointer must stay valid until then.
    if (agora_sdk_win::ICallBack* handler = sdk->callbackGet()) {
      call(*handler);
    }
  });
}

bool AgoraSignalTestDriver::FlushCallbacks() {
  return agora_sdk_win::SignalCallbackThread::Flush(kFlushTimeoutMs);
}

std::vector<std::string> AgoraSignalTestDriver::InstanceAppIds() {
  return agora_sdk_win::SignalInstances::AppIds();
}

void AgoraSignalTestDriver::Destroy(agora_sdk_win::IAgoraAPI* sdk) {
  // Queued CallBack tasks hold the raw pointer, so they are run before the delete.
  FlushCallbacks();
  // The interface's destructor is protected, so the delete needs the concrete type; the pointer
  // must really be a StandInSignalSdk.
  delete static_cast<agora_sdk_win::StandInSignalSdk*>(sdk);
}
