#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "fake_data_channel.h"
#include "lesson/core/class_manager.h"

// Runs what other threads queued to the GUI thread.
void RunGuiQueue();

// A hub on fake channels and a fake download, with what it emitted as short
// texts in order, whichever thread emitted them.
class ClassManagerFixture : public ::testing::Test {
protected:
  ClassManagerFixture();
  ~ClassManagerFixture() override;

  void SetDataChannel(const std::string& id);
  void SetSocketChannel();
  // Advances the test clock and waits for what came due on the thread and
  // what that queued to the GUI thread.
  void Tick(int64_t us, int thread_number);
  std::vector<std::string> Heard();
  void Hear(const std::string& text);
  // The downloads asked for, once they started; their completions run only when
  // a test calls them.
  struct Download {
    std::string url;
    std::string folder;
    ClassManagerPorts::FetchDone done;
    bool folder_made = false;  // when the download started
    bool on_gui_thread = false;
  };
  std::vector<Download> Downloads();

  std::shared_ptr<FakeDataChannel::Log> log_ = std::make_shared<FakeDataChannel::Log>();
  std::mutex mutex_;
  std::shared_ptr<BaseDataChannel> data_;
  std::shared_ptr<BaseDataChannel> socket_;
  std::vector<Download> downloads_;
  std::vector<std::string> heard_;
  std::unique_ptr<ClassManager> hub_;
};
