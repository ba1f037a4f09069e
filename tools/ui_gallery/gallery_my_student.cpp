/*
 * Builds the student list, detail, note and evaluation pages from made-up records.
 * AnswerStudentRequests installs a program-wide request sender and picture fetcher that call back
 * at once. A builder then loads its widget, lets processEvents deliver the queued results, and
 * calls StopAnswering. That order is essential: if the answers stopped before the events ran, the
 * tiles would ask for their pictures with no demo fetcher in place.
 */
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/records/one2one_call_info.h"
#include "foundation/time_value.h"
#include "gallery.h"
#include "im/model/base_session_info.h"
#include "my_student/my_student_manager.h"
#include "my_student/student_picture_fetch.h"
#include "my_student/ui/error_note_form_ex.h"
#include "my_student/ui/evaluate_detail_form_ex.h"
#include "my_student/ui/msg_tip_form_ex.h"
#include "my_student/ui/my_student_main_form_ex.h"
#include "ui_kit/hint_form_ex.h"
#include "my_student/ui/stu_item_detail_form_ex.h"
#include "my_student/ui/view_note_form_ex.h"
#include "service/api_request.h"
#include "service/api_result.h"

namespace {

// A picture of the demo service's kind: a coloured board with a few strokes.
std::string GalleryStudentPicture(int seed) {
  // The file name carries the seed, so different seeds never share a file, while the same seed
  // rewrites its own with the same picture.
  const QString path = GalleryScratchPath(QString("gallery_student_%1.png").arg(seed));
  QImage image(320, 240, QImage::Format_RGB32);
  // The remainder keeps the hue within the 0 to 359 that fromHsv accepts. Seeds 0 to 4 give 0, 67,
  // 134, 201 and 268, which are easy to tell apart.
  image.fill(QColor::fromHsv((seed * 67) % 360, 60, 245));
  QPainter painter(&image);
  painter.setPen(QPen(QColor(40, 40, 40), 3));
  painter.drawText(20, 40, QString::fromUtf8("第%1题").arg(seed + 1));
  painter.drawLine(20, 120, 300, 80 + seed * 10);
  painter.end();
  image.save(path);
  return path.toStdString();
}

Json::Value GalleryLessons() {
  const char* titles[] = {"一次函数", "勾股定理", "二次根式", "全等三角形"};
  // A score of -1 marks a lesson without a rating. Its appraiseScore key is left out below instead
  // of being sent as a negative number.
  const int scores[] = {5, 4, -1, 3};
  Json::Value rows(Json::arrayValue);
  for (int i = 0; i < 4; ++i) {
    Json::Value row;
    row["courseId"] = 200101 + i;
    row["title"] = titles[i];
    row["grade"] = "初二";
    row["subject"] = "数学";
    // Each lesson lies two days before the one above it; the last, with i = 3, is 518400 seconds
    // or six days earlier than the first.
    row["gmtBegin"] = static_cast<Json::Int64>(1709254800 - i * 2 * 86400);
    if (scores[i] >= 0) {
      row["appraiseScore"] = scores[i];
    }
    rows.append(row);
  }
  return rows;
}

Json::Value GalleryErrorNotes() {
  Json::Value rows(Json::arrayValue);
  for (int i = 0; i < 5; ++i) {
    Json::Value row;
    row["id"] = i + 1;
    row["errorName"] = QString::fromUtf8("第%1题 勾股定理的应用").arg(i + 1).toStdString();
    // The digit stands directly before .png, where the picture fetcher reads it to choose the
    // seed. It must stay a single digit.
    row["errorUrl"] = "https://cdn.example/note" + std::to_string(i) + ".png";
    // Integer division puts the notes on days 0, 0, 1, 1 and 2 back, so the list has two days with
    // two notes and one day with a single note.
    row["createTime"] = static_cast<Json::Int64>(1709254800 - (i / 2) * 86400);
    rows.append(row);
  }
  return rows;
}

// Answers every request at once with the demo lists, or empty ones.
void AnswerStudentRequests(bool empty) {
  // The flag is captured by value because the sender stays installed after this function has
  // returned.
  SetApiRequestSender([empty](const ApiRequest& request, const ApiResultCallback& callback) {
    ApiResult result;
    result.code = 0;
    result.parsed = true;
    if (!empty) {
      // Only the path of the lesson list is recognised; each other request receives the error
      // notes, whatever it asked for.
      result.data = request.path.find("stu-courses") != std::string::npos ? GalleryLessons()
                                                                           : GalleryErrorNotes();
    } else {
      // An explicit empty array, as a default Json::Value would be null and not a list.
      result.data = Json::Value(Json::arrayValue);
    }
    callback(result);
  });
  SetStudentPictureFetcher([](const std::string& url, const std::string&, const std::string&,
                              StudentPictureDone done) {
    // An address ending in g is taken to end in a digit and .png, so the digit is the fifth
    // character from the end: note3.png gives seed 3. Other endings use seed 0.
    done(GalleryStudentPicture(url.back() == 'g' ? url[url.size() - 5] - '0' : 0));
  });
}

// Puts empty functions in both hooks, so that the demo answers do not carry over into other
// gallery pages.
void StopAnswering() {
  SetApiRequestSender({});
  SetStudentPictureFetcher({});
}

MyStudentInfo GalleryStudent() {
  MyStudentInfo student;
  student.parentId = "2001";
  student.parentName = u"林小雨";
  student.remarkName = u"小雨（周二晚）";
  student.accid = "s_lin_xiaoyu";
  student.grade = u"初二";
  student.subject = u"数学";
  student.province = u"浙江";
  student.teachDuration = u"长期辅导";
  student.gender = 1;
  student.relBalance = 155.75;
  student.cardInfos = {{"林小雨上传了新的错题", true, "生成错题本", "421310"},
                       {"林小雨有错题还没有订正", true, "提醒订正", "021000"}};
  return student;
}

// A student with no lessons, notes or error books yet.
MyStudentInfo NewStudent() {
  // Only the identity is set. The cards, balance and remark name keep their defaults, which is
  // what gives the empty look.
  MyStudentInfo student;
  student.parentId = "2002";
  student.parentName = u"赵明";
  student.accid = "s_zhao_ming";
  return student;
}

// Makes the detail panel for three pages. With empty set, both the student and the answers are
// empty, so the two always agree.
StuItemDetailFormEx* GalleryPanel(bool empty, bool error_book) {
  auto* panel = new StuItemDetailFormEx;
  panel->resize(560, 760);
  // Runs delayed work immediately and ignores the delay, so the panel is complete when this
  // function returns instead of waiting on timers.
  panel->SetDelayedPoster([](std::function<void()> closure, int64_t) { closure(); });
  // Fixed at the time of the newest demo lesson, so anything worked out from the current time is
  // the same on each run.
  panel->SetClock([] { return static_cast<int64_t>(1709254800); });
  AnswerStudentRequests(empty);
  panel->LoadStudent(empty ? NewStudent() : GalleryStudent());
  if (error_book) {
    // Clicked while the sender is still answering, so a request made by opening this tab gets the
    // demo notes too.
    panel->ErrorBookTab()->click();
  }
  // The pages come back queued; their tiles ask for their pictures while answered.
  QApplication::processEvents();
  StopAnswering();
  return panel;
}

QWidget* MakeStudentDetail() { return GalleryPanel(false, false); }
QWidget* MakeStudentErrorBook() { return GalleryPanel(false, true); }
QWidget* MakeStudentDetailEmpty() { return GalleryPanel(true, true); }

QWidget* MakeStudentCards() {
  auto* column = new QWidget;
  column->setObjectName("wid_1");
  auto* layout = new QVBoxLayout(column);
  // The loop's range binds to a member of the returned temporary, which keeps the whole student
  // alive until the loop ends. An accessor returning a reference would not give that guarantee in
  // the same way.
  for (const StuCardInfo& card : GalleryStudent().cardInfos) {
    layout->addWidget(MyStudentManager::CreateStudentCard(card));
  }
  layout->addWidget(MyStudentManager::CreateStudentCard({"本周还有一节课没有预约", false, "", "0"}));
  column->resize(420, 100);
  return column;
}

QWidget* MakeEvaluateRated() {
  auto* window = new EvaluateDetailFormEx(4, u"老师讲得很清楚，孩子说听懂了，下次多讲些例题。");
  window->InitWindow();
  return window;
}

QWidget* MakeEvaluateUnrated() {
  // Uses -1 for no rating, the same mark as in the scores of GalleryLessons.
  auto* window = new EvaluateDetailFormEx(-1, u"");
  window->InitWindow();
  return window;
}

QWidget* MakeViewNote() {
  auto* window = new ViewNoteFormEx("200101", "online-course");
  window->InitWindow();
  // Has its own sender because the note answer is an object with a course-note array, while
  // AnswerStudentRequests returns a bare array. The data starts as null; indexing it makes the
  // object and the first append makes the array.
  SetApiRequestSender([](const ApiRequest&, const ApiResultCallback& callback) {
    ApiResult result;
    result.code = 0;
    result.parsed = true;
    for (int i = 0; i < 3; ++i) {
      Json::Value row;
      row["resContent"] = "https://cdn.example/note" + std::to_string(i) + ".png";
      result.data["course-note"].append(row);
    }
    callback(result);
  });
  SetStudentPictureFetcher([](const std::string& url, const std::string&, const std::string&,
                              StudentPictureDone done) {
    // Reads the digit before .png without checking the ending, since the only addresses handed out
    // here are the three built above.
    done(GalleryStudentPicture(url[url.size() - 5] - '0'));
  });
  window->LoadNote("200101", "online-course");
  // The resources come back queued; the pictures are asked for while answered.
  QApplication::processEvents();
  StopAnswering();
  return window;
}

QWidget* MakeViewNoteEmpty() {
  auto* window = new ViewNoteFormEx("200102", "online-course");
  window->InitWindow();
  // Delivers an empty result straight to the slot. No request is made, so this page needs neither
  // the demo sender nor StopAnswering.
  window->SlotShowNote(0, 0, u"", {});
  return window;
}

// The student list of twelve demo students, or of none.
Json::Value GalleryStudentRows(bool empty) {
  const char* names[] = {"林小雨", "赵明", "陈思", "吴悠", "何田", "张一帆",
                         "王可", "李想", "刘畅", "周小舟", "杨光", "黄河"};
  Json::Value rows(Json::arrayValue);
  // With empty set the loop never starts and the result is an empty array, not null.
  for (int i = 0; !empty && i < 12; ++i) {
    Json::Value row;
    row["parent_id"] = std::to_string(2001 + i);
    row["parent_name"] = names[i];
    row["accid"] = "s_demo_" + std::to_string(i);
    // The status runs through 0 to 3 three times over the twelve rows. The flag below is false for
    // rows 1, 4, 7 and 10, so both states of each field appear in the list.
    row["parent_status"] = i % 4;
    row["read_card_info"] = i % 3 != 1;
    rows.append(row);
  }
  return rows;
}

QWidget* GalleryStudentPage(bool empty) {
  // Called for its picture fetcher only; its request sender is replaced by the next call. Swapping
  // the two would lose the answers for the student list.
  AnswerStudentRequests(false);
  SetApiRequestSender([empty](const ApiRequest& request, const ApiResultCallback& callback) {
    ApiResult result;
    result.code = 0;
    result.parsed = true;
    // The list and the count of pending applications are matched by exact path. The remaining
    // requests are answered as in AnswerStudentRequests.
    if (request.path == "/v3/relation/s") {
      result.data = GalleryStudentRows(empty);
    } else if (request.path == "/relation/appending/cnt") {
      result.data["stuApplying"] = 3;
    } else {
      result.data = request.path.find("stu-courses") != std::string::npos ? GalleryLessons()
                                                                           : GalleryErrorNotes();
    }
    callback(result);
  });
  auto* page = new MyStudentMainFormEx;
  page->resize(1000, 640);
  page->ReloadStudentList();
  QApplication::processEvents();
  StopAnswering();
  return page;
}

QWidget* MakeStudentPage() { return GalleryStudentPage(false); }
QWidget* MakeStudentPageEmpty() { return GalleryStudentPage(true); }

QWidget* MakeErrorNotePage() {
  // Set before the page is built, so a tip requested while it loads is already made as a
  // MsgTipFormEx. The maker stays set afterwards.
  HintTipForm::SetMaker([] { return new MsgTipFormEx(); });
  auto* page = new ErrorNoteFormEx;
  page->resize(1000, 640);
  // The same moment as the newest demo note, so the notes' ages do not change from run to run.
  page->SetClock([] { return static_cast<int64_t>(1709254800); });
  AnswerStudentRequests(false);
  page->ShowStudent(GalleryStudent());
  QApplication::processEvents();
  StopAnswering();
  return page;
}

QWidget* MakeErrorBookName() {
  HintTipForm::SetMaker([] { return new MsgTipFormEx(); });
  auto* hint = new HintFormEx(HintFormEx::kWidth, HintFormEx::kHeight,
                              QObject::tr("ERROR_NOTE_HINT_FORM_TITLE_0_"), QString(), false, {},
                              true, nullptr);
  // Accepts the form's result and drops it, as there is no error book here to name.
  hint->SetTipFormCallback([](int, const std::u16string&) {});
  return hint;
}

// The && chain registers in the order written and stops at the first registration that returns
// false.
const bool kRegistered = RegisterGalleryPage("student_page", &MakeStudentPage) &&
                         RegisterGalleryPage("student_page_empty", &MakeStudentPageEmpty) &&
                         RegisterGalleryPage("student_error_notes", &MakeErrorNotePage) &&
                         RegisterGalleryPage("student_error_book_name", &MakeErrorBookName) &&
                         RegisterGalleryPage("student_detail", &MakeStudentDetail) &&
                         RegisterGalleryPage("student_detail_error_book", &MakeStudentErrorBook) &&
                         RegisterGalleryPage("student_detail_empty", &MakeStudentDetailEmpty) &&
                         RegisterGalleryPage("student_cards", &MakeStudentCards) &&
                         RegisterGalleryPage("student_evaluation", &MakeEvaluateRated) &&
                         RegisterGalleryPage("student_evaluation_unrated", &MakeEvaluateUnrated) &&
                         RegisterGalleryPage("student_note_viewer", &MakeViewNote) &&
                         RegisterGalleryPage("student_note_viewer_empty", &MakeViewNoteEmpty);

}  // namespace
