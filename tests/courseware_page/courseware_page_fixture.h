#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <set>
#include <string>

#include <json/value.h>

#include "courseware/courseware_info_manager.h"
#include "foundation/app_config.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/request_recorder.h"

// Every request of the library's models is recorded and answered by the test;
// each test starts from models that hold nothing and leaves none waiting.
class CoursewarePageTest : public ::testing::Test {
protected:
  void SetUp() override {
    AppConfig::SetHost("API_PPT_HOST", "https://ppt.test");
    for (const int kind : {1, 2, 3}) {
      Manager().GetFolders(kind, 0, 0, 1, -1, 1);
      AnswerRest();
      Manager().GetFiles(kind, 0, 0, 1, -1, 1);
      AnswerRest();
    }
    first_ = recorder.Count();
  }
  void TearDown() override { AnswerRest(); }

  static CourseWareInfoManager& Manager() { return CourseWareInfoManager::GetInstance(); }

  // Answers every request not answered yet with an empty page.
  void AnswerRest() {
    for (size_t index = 0; index < recorder.Count(); ++index) {
      if (answered_.insert(index).second) {
        recorder.Answer(index, Rows(Json::Value(Json::arrayValue)));
      }
    }
  }
  // Answers the test's request number index (from the end of SetUp).
  void AnswerSent(size_t index, const Json::Value& rows) {
    ASSERT_LT(first_ + index, recorder.Count());
    ASSERT_TRUE(answered_.insert(first_ + index).second) << index;
    recorder.Answer(first_ + index, Rows(rows));
  }
  // Answers the newest request; the ones before it stay as they are.
  void AnswerLast(const Json::Value& rows) {
    ASSERT_GT(recorder.Count(), first_);
    AnswerSent(recorder.Count() - 1 - first_, rows);
  }
  // Fails the newest request with code (-1: no answer at all).
  void FailLast(int code) {
    ASSERT_GT(recorder.Count(), first_);
    ASSERT_TRUE(answered_.insert(recorder.Count() - 1).second);
    recorder.Answer(recorder.Count() - 1, RequestRecorder::Failure(code));
  }
  // Requests the test made, from the end of SetUp.
  size_t Sent() const { return recorder.Count() - first_; }
  ApiRequest SentAt(size_t index) const { return recorder.At(first_ + index).request; }
  std::string LastPath() const { return recorder.Count() > first_ ? recorder.Last().request.path : ""; }
  std::string LastParam(const std::string& name) const {
    for (const auto& pair : recorder.Last().request.params) {
      if (pair.first == name) {
        return pair.second;
      }
    }
    return "-";
  }

  static ApiResult Rows(const Json::Value& rows) {
    Json::Value data(Json::objectValue);
    data["rows"] = rows;
    return RequestRecorder::Success(data);
  }
  static Json::Value Folders(int first, int last) {
    Json::Value rows(Json::arrayValue);
    for (int id = first; id <= last; ++id) {
      Json::Value row;
      row["id"] = id;
      row["pid"] = 0;
      row["folder_name"] = "folder " + std::to_string(id);
      rows.append(row);
    }
    return rows;
  }
  // Decks with the ids, all in the conversion state given.
  static Json::Value Decks(int first, int last, int state = 2) {
    Json::Value rows(Json::arrayValue);
    for (int id = first; id <= last; ++id) {
      Json::Value row;
      row["id"] = id;
      row["file_name"] = "deck " + std::to_string(id) + ".pdf";
      row["state"] = state;
      rows.append(row);
    }
    return rows;
  }

  static void Send(QObject* target, QEvent::Type type) {
    QEvent event(type);
    QCoreApplication::sendEvent(target, &event);
  }
  static void Press(QWidget* target, Qt::MouseButton button,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPoint at = {10, 10}) {
    QMouseEvent event(QEvent::MouseButtonPress, at, button, button, modifiers);
    QCoreApplication::sendEvent(target, &event);
  }

  // Answers on the GUI thread are heard before Answer returns.
  GuiHeardRequests recorder;

private:
  std::set<size_t> answered_;
  size_t first_ = 0;
};
