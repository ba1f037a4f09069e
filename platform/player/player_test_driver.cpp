/*
 * Takes the place of the real engine: a player opened while this is installed gets a
 * ScriptedEngine that writes the calls it receives into a record, and the test reads that record
 * or answers through the callbacks the player passed in. A mutex guards the list of players. The
 * list and the engine share ownership of each entry, so a record can still be read after its
 * player has closed.
 */
#include "platform/player/player_test_driver.h"

#include <memory>
#include <mutex>

#include "platform/player/player_engine.h"
#include "platform/player/player_notify_event.h"

namespace {

struct Scripted {
  PlayerTestDriver::Record record;
  PlayerEngine::Notify notify;
  PlayerEngine::PositionSink position;
};

struct DriverState {
  std::mutex mutex;
  std::vector<std::shared_ptr<Scripted>> players;
};

DriverState& State() {
  static DriverState state;
  return state;
}

// Hands out shared ownership, so the entry outlives the lock and a list cleared meanwhile. Null
// for a number out of range, such as the -1 that Last gives before a player has opened.
std::shared_ptr<Scripted> At(int index) {
  std::lock_guard<std::mutex> lock(State().mutex);
  if (index < 0 || index >= static_cast<int>(State().players.size())) {
    return nullptr;
  }
  return State().players[static_cast<size_t>(index)];
}

class ScriptedEngine final : public PlayerEngine {
public:
  explicit ScriptedEngine(std::shared_ptr<Scripted> scripted) : scripted_(std::move(scripted)) {}
  // Destroying the engine is what marks a record closed; from then on Report and SetPosition no
  // longer call back.
  ~ScriptedEngine() override {
    scripted_->record.closed = true;
    scripted_->record.playing = false;
  }

  void Play() override {
    ++scripted_->record.plays;
    scripted_->record.playing = true;
  }
  void Pause() override {
    ++scripted_->record.pauses;
    scripted_->record.playing = false;
  }
  void Seek(int64_t position_ms) override {
    scripted_->record.seeks.push_back(position_ms);
    scripted_->record.position_ms = position_ms;
    // The sink hears of the seek at once, without the test having to call SetPosition.
    scripted_->position(position_ms);
  }
  void SetRect(const QRect& rect) override { scripted_->record.rect = rect; }
  int64_t Duration() const override { return scripted_->record.duration_ms; }
  int64_t Position() const override { return scripted_->record.position_ms; }

private:
  std::shared_ptr<Scripted> scripted_;
};

// Does nothing for an unknown or closed player. At has released the lock before the callback runs,
// so a callback that opens another player doesn't deadlock in the factory.
void Report(int index, uint32_t code) {
  std::shared_ptr<Scripted> scripted = At(index);
  if (scripted && !scripted->record.closed && scripted->notify) {
    scripted->notify(code);
  }
}

}  // namespace

void PlayerTestDriver::Install() {
  {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().players.clear();
  }
  SetPlayerEngineFactory([](const std::string& path, QWidget* /*window*/,
                            PlayerEngine::Notify notify, PlayerEngine::PositionSink position) {
    auto scripted = std::make_shared<Scripted>();
    scripted->record.path = path;
    scripted->notify = std::move(notify);
    scripted->position = std::move(position);
    {
      std::lock_guard<std::mutex> lock(State().mutex);
      State().players.push_back(scripted);
    }
    return std::make_unique<ScriptedEngine>(scripted);
  });
}

void PlayerTestDriver::Uninstall() {
  // The factory goes first, so that players opened after this don't join the list.
  SetPlayerEngineFactory(nullptr);
  std::lock_guard<std::mutex> lock(State().mutex);
  State().players.clear();
}

int PlayerTestDriver::OpenedCount() {
  std::lock_guard<std::mutex> lock(State().mutex);
  return static_cast<int>(State().players.size());
}

PlayerTestDriver::Record PlayerTestDriver::Get(int index) {
  std::shared_ptr<Scripted> scripted = At(index);
  return scripted ? scripted->record : Record();
}

int PlayerTestDriver::Last() { return OpenedCount() - 1; }

void PlayerTestDriver::Open(int index, int64_t duration_ms) {
  if (std::shared_ptr<Scripted> scripted = At(index)) {
    // Set before the report, so that a receiver asking for the duration on kOpen gets it.
    scripted->record.duration_ms = duration_ms;
  }
  Report(index, PlayerNotifyEvent::kOpen);
}

void PlayerTestDriver::Fail(int index) { Report(index, PlayerNotifyEvent::kFail); }

void PlayerTestDriver::End(int index) { Report(index, PlayerNotifyEvent::kEnd); }

void PlayerTestDriver::Snapshot(int index) { Report(index, PlayerNotifyEvent::kSnap); }

void PlayerTestDriver::SetPosition(int index, int64_t position_ms) {
  if (std::shared_ptr<Scripted> scripted = At(index)) {
    scripted->record.position_ms = position_ms;
    if (!scripted->record.closed) {
      scripted->position(position_ms);
    }
  }
}
