#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "courseware/courseware_info_manager.h"
#include "courseware/courseware_notices.h"
#include "foundation/app_config.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/request_recorder.h"

// A manager of its own per test with every request recorded and the notices kept.
class CoursewareModelTest : public ::testing::Test {
protected:
  void SetUp() override {
    AppConfig::SetHost("API_PPT_HOST", "https://ppt.test");
    saved_ = GetCoursewareNotices();
    GetCoursewareNotices() = {[this](const std::u16string& text) { messages.push_back(text); },
                              [this] { ++not_empty_boxes; },
                              [this](bool shown) { loading.push_back(shown); }};
    manager = std::make_unique<CourseWareInfoManager>();
  }
  void TearDown() override {
    manager.reset();
    GetCoursewareNotices() = saved_;
  }

  // Rows with the ids from first to last, in order; every kind reads them.
  static ApiResult Rows(int first, int last, int code = 0) {
    Json::Value data(Json::objectValue);
    data["rows"] = Json::Value(Json::arrayValue);
    for (int id = first; id <= last; ++id) {
      Json::Value row;
      row["id"] = id;
      row["user_name"] = "u";
      data["rows"].append(row);
    }
    ApiResult result = RequestRecorder::Success(data);
    result.code = code;
    result.msg = code == 0 ? "ok" : "busy";
    return result;
  }
  static ApiResult Done(int code = 0) {
    ApiResult result = RequestRecorder::Success(Json::Value());
    result.code = code;
    result.msg = code == 0 ? "ok" : "refused";
    return result;
  }

  // Answers on the GUI thread are heard before Answer returns.
  GuiHeardRequests recorder;
  std::unique_ptr<CourseWareInfoManager> manager;
  std::vector<std::u16string> messages;
  int not_empty_boxes = 0;
  std::vector<bool> loading;

private:
  CoursewareNotices saved_;
};
