#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/file_util.h"
#include "foundation/path_util.h"
#include "foundation/queued_on_gui.h"
#include "foundation/task_post.h"
#include "foundation/task_thread_ids.h"
#include "platform/nbase/weak_callback.h"

// A small file the GUI keeps in memory as one value and rewrites whole after its
// changes. The file is read and written on the UI-helper thread, so the GUI thread
// never waits on the disk; without that thread (before start-up or after shut-down)
// the work is done here at once, so that no change is lost. Used on the GUI thread.
template <typename Value>
class AsideRecordFile : public nbase::SupportWeakCallback {
public:
  // Changes and the file's form run on either thread: they must touch nothing else.
  using Change = std::function<void(Value&)>;
  struct Form {
    // The file's value from its bytes (nullopt when the file cannot be read), or
    // nullopt to keep the value held as it is.
    std::function<std::optional<Value>(const std::optional<std::string>& bytes)> decode;
    std::function<std::string(const Value&)> encode;
  };

  explicit AsideRecordFile(Form form) : form_(std::move(form)) {}
  AsideRecordFile(const AsideRecordFile&) = delete;
  AsideRecordFile& operator=(const AsideRecordFile&) = delete;

  const Value& Get() const { return value_; }

  // Reads the file; its value arrives later and takes the place of the one held,
  // with the changes applied in the meantime applied over it again, as they are in
  // the writes queued meanwhile.
  void Load(const std::u16string& path) {
    loading_ = true;
    auto read = [path, decode = form_.decode, file_read = file_read_] {
      *file_read = Read(path, decode);
      return *file_read;
    };
    if (!PostDiskWork(*this, read,
                      [this](const std::optional<Value>& file_value) { Loaded(file_value); })) {
      Loaded(read());
    }
  }

  // Reads the file on the calling thread, which waits on the disk: only for start-up,
  // before any window shows, and never while a Load is under way.
  void LoadNow(const std::u16string& path) { Loaded(Read(path, form_.decode)); }

  // Changes the value held; the file follows at the next Save.
  void Apply(Change change) {
    change(value_);
    if (loading_) {
      meanwhile_.push_back(std::move(change));
    }
  }

  // Rewrites the file, owner-only, with the value held. Writes land in the order of
  // the saves; one a later save supersedes is skipped. One queued while the file is
  // read runs after the read, on the same thread, and merges as the GUI thread will.
  void Save(const std::u16string& path) {
    const uint64_t number = last_save_->fetch_add(1) + 1;
    auto write = [path, encode = form_.encode, held = value_, loading = loading_,
                  meanwhile = loading_ ? meanwhile_ : std::vector<Change>(), file_read = file_read_,
                  number, last_save = last_save_] {
      if (number != last_save->load()) {
        return;
      }
      const Value value = loading ? Merged(*file_read, held, meanwhile) : held;
      if (MakeOwnerOnlyFile(path)) {
        WriteStringToFile(path, encode(value));
      }
    };
    if (!PostTask(kThreadUiHelper, write)) {
      write();
    }
  }

private:
  static std::optional<Value> Read(const std::u16string& path,
                                   const decltype(Form::decode)& decode) {
    std::string bytes;
    return decode(ReadFileToString(path, bytes) ? std::optional<std::string>(std::move(bytes))
                                                : std::nullopt);
  }

  static Value Merged(const std::optional<Value>& file_value, const Value& held,
                      const std::vector<Change>& meanwhile) {
    if (!file_value) {
      return held;
    }
    Value merged = *file_value;
    for (const Change& change : meanwhile) {
      change(merged);
    }
    return merged;
  }

  void Loaded(const std::optional<Value>& file_value) {
    loading_ = false;
    value_ = Merged(file_value, value_, meanwhile_);
    meanwhile_.clear();
  }

  const Form form_;
  Value value_{};
  bool loading_ = false;
  // The changes applied while the file is read, in order.
  std::vector<Change> meanwhile_;
  // The file's value as the helper thread read it, for the writes it runs before
  // the value reaches the GUI thread; used on that thread only.
  std::shared_ptr<std::optional<Value>> file_read_ = std::make_shared<std::optional<Value>>();
  // The number of the latest save asked for, read by the queued writes.
  std::shared_ptr<std::atomic<uint64_t>> last_save_ = std::make_shared<std::atomic<uint64_t>>(0);
};
