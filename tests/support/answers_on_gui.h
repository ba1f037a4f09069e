#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <json/value.h>

#include "tests/support/request_recorder.h"

// The service for pages that hear every answer queued to the GUI thread: an
// answer given on the GUI thread is heard by its page before Answer returns.
class GuiHeardRequests : public RequestRecorder {
public:
  void Answer(size_t index, const ApiResult& result) const {
    RequestRecorder::Answer(index, result);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  }
  void AnswerLast(const ApiResult& result) const { Answer(Count() - 1, result); }
};

// Whether each emission of the watched signals came on the GUI thread.
using EmittedOnGui = std::shared_ptr<std::vector<bool>>;

template <typename Sender, typename... Args>
void WatchEmissions(Sender* sender, void (Sender::*signal)(Args...), const EmittedOnGui& seen) {
  QObject::connect(
      sender, signal, sender,
      [seen](Args...) { seen->push_back(QThread::currentThread() == qApp->thread()); },
      Qt::DirectConnection);
}

// A page (or a page's back end) opened and its request sent; answer() is what
// the service, an engine or a timer then does from a thread of its own.
struct OpenedPage {
  QPointer<QObject> page;
  std::function<void()> answer;
};

// Answers every request sent since `first` with an empty success.
inline std::function<void()> AnswerRequestsFrom(const RequestRecorder& recorder, size_t first) {
  return [&recorder, first] {
    for (size_t i = first; i < recorder.Count(); ++i) {
      recorder.Answer(i, RequestRecorder::Success(Json::Value()));
    }
  };
}

// Answers the opened page from another thread: nothing is heard before, and
// everything heard is heard on the GUI thread. The page is deleted after.
inline void ExpectHeardOnGuiOnly(const std::string& name, OpenedPage opened,
                                 const EmittedOnGui& seen) {
  ASSERT_TRUE(opened.page) << name;
  ASSERT_TRUE(seen->empty()) << name << " heard before the answer";
  std::thread(opened.answer).join();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  EXPECT_FALSE(seen->empty()) << name;
  EXPECT_EQ(*seen, std::vector<bool>(seen->size(), true)) << name;
  if (auto* widget = qobject_cast<QWidget*>(opened.page.data())) {
    widget->close();
  }
  delete opened.page.data();
}
