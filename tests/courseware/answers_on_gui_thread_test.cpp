/*
 * Checks that what the service answers reaches the courseware models' listeners on the GUI thread.
 * Each table row names a model kind and carries a function that first hooks the model's signals to
 * a shared record and then sends one request. The test runs the rows in turn, each on its own
 * manager, and passes the requests it sent together with that record to the shared checker.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "courseware/courseware_error_book_content_info.h"
#include "courseware/courseware_ppt_content_info.h"
#include "courseware/courseware_video_content_info.h"
#include "courseware_model_fixture.h"
#include "tests/support/answers_on_gui.h"

namespace {

using Model = CourseWareInfoManager::Model;

struct AnswerCase {
  const char* name;
  // Picks the model whose signals are watched, so it has to be the kind that the request in ask
  // names.
  int kind;
  // Watches what the kind's model says of the answer, then sends the request.
  std::function<void(CourseWareInfoManager*, Model*, const EmittedOnGui&)> ask;
};

// A kind's first page of files, heard through the kind's own signal.
template <typename KindModel, typename... Args>
AnswerCase FilePage(const char* name, int kind, void (KindModel::*signal)(Args...)) {
  // The signal's type supplies KindModel and its arguments, so one function serves three models
  // with different payloads.
  return {name, kind,
          [kind, signal](CourseWareInfoManager* m, Model* model, const EmittedOnGui& seen) {
            // The cast is unchecked: kind must be the number of KindModel's own model, as in the
            // pairs 1 error books, 2 videos and 3 PPTs below.
            WatchEmissions(static_cast<KindModel*>(model), signal, seen);
            m->GetFiles(kind, 2, 4, 0, -1, 24);
          }};
}

const AnswerCase kAnswerCases[] = {
    {"folder page", 1,
     [](CourseWareInfoManager* m, Model* model, const EmittedOnGui& seen) {
       WatchEmissions(model, &Model::SignalGetFolders, seen);
       m->GetFolders(1, 2, 0, 0, -1, 21);
     }},
    {"new folder", 2,
     [](CourseWareInfoManager* m, Model* model, const EmittedOnGui& seen) {
       WatchEmissions(model, &Model::SignalNewFolder, seen);
       // Both watches write to the same record, so the row covers either signal.
       WatchEmissions(model, &Model::SignalGetFolders, seen);
       m->NewFolder(2, u"新建");
     }},
    {"folder renamed", 3,
     [](CourseWareInfoManager* m, Model* model, const EmittedOnGui& seen) {
       WatchEmissions(model, &Model::SignalRenameFolder, seen);
       m->RenameFolder(3, 5, u"改名");
     }},
    {"files moved", 1,
     [](CourseWareInfoManager* m, Model* model, const EmittedOnGui& seen) {
       WatchEmissions(model, &Model::SignalMoveFilesToFolder, seen);
       m->MoveFilesToFolder(1, 0, 5, {7, 8});
     }},
    FilePage("error-book page", 1, &CoursewareErrorBookContentInfo::SignalGetErrorBooks),
    FilePage("video page", 2, &CoursewareVideoContentInfo::SignalGetVideos),
    FilePage("deck page", 3, &CoursewarePPTContentInfo::SignalGetPPTs),
    {"video renamed", 2,
     [](CourseWareInfoManager* m, Model* model, const EmittedOnGui& seen) {
       WatchEmissions(model, &Model::SignalRenameFile, seen);
       m->RenameFile(2, 0, 7, u"改名");
     }},
    {"deck deleted", 3,
     [](CourseWareInfoManager* m, Model* model, const EmittedOnGui& seen) {
       WatchEmissions(model, &Model::SignalDeleteFile, seen);
       m->DeleteFile(3, 0, 7);
     }},
};

// The service answers on a task thread: a model hears of it on the GUI thread,
// where it may be deleted, so its liveness is never tested on another thread.
TEST_F(CoursewareModelTest, AnswersReachTheModelsOnTheGuiThread) {
  for (const AnswerCase& c : kAnswerCases) {
    auto* asked = new CourseWareInfoManager;
    const EmittedOnGui seen = std::make_shared<std::vector<bool>>();
    // The recorder runs on through all rows; requests from this index onwards belong to the
    // current one.
    const size_t first = recorder.Count();
    c.ask(asked, asked->ModelOf(c.kind), seen);
    ExpectHeardOnGuiOnly(c.name, OpenedPage{asked, AnswerRequestsFrom(recorder, first)}, seen);
  }
}

}  // namespace
