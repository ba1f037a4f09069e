#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <string>
#include <vector>

#include "tests/shell/main_window_test_support.h"
#include "tests/support/msg_box_texts.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/request_recorder.h"

// An open main window; the boxes' requests are recorded and answered here.
class BoxesTest : public ::testing::Test {
protected:
  BoxesTest() { window_ = main_.Open(); }
  ~BoxesTest() override {
    TakeMsgBoxTexts();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Indexes of the recorded requests whose path starts with prefix.
  std::vector<size_t> Requests(const std::string& prefix) const {
    std::vector<size_t> found;
    for (size_t i = 0; i < recorder_.Count(); ++i) {
      if (recorder_.At(i).request.path.rfind(prefix, 0) == 0) {
        found.push_back(i);
      }
    }
    return found;
  }
  // The n-th (from 0) request under prefix, answered with the data text.
  void Answer(const std::string& prefix, size_t n, const std::string& data_text) {
    const std::vector<size_t> found = Requests(prefix);
    ASSERT_LT(n, found.size()) << prefix;
    recorder_.Answer(found[n], RequestRecorder::SuccessOf(data_text));
  }
  void Fail(const std::string& prefix, size_t n) {
    const std::vector<size_t> found = Requests(prefix);
    ASSERT_LT(n, found.size()) << prefix;
    recorder_.Answer(found[n], RequestRecorder::Failure(7));
  }

  bool CoverShown() const { return window_->Cover()->isVisible(); }
  bool CoverTransparent() const { return window_->Cover()->property("transparent").toBool(); }

  GuiHeardRequests recorder_;
  MainWindowFixture main_;
  MainWindow* window_ = nullptr;
};
