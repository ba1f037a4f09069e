// The board panel's courseware: the add menu, the picker's and the local
// deck's coursewares, their page lists, the pop-up and the HTML5 controls.
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <json/json.h>

#include "classroom/ui/board/left_classroom_form_ex.h"
#include "classroom/ui/board/pop_select_form_ex.h"
#include "foundation/file_util.h"
#include "foundation/literal_text.h"
#include "foundation/user_folders.h"
#include "foundation/widgets/text_measure.h"
#include "lesson/board/ui/add_courseware_action.h"
#include "lesson/board/ui/base_courseware.h"
#include "lesson/board/ui/class_courseware_first_menu_form.h"
#include "lesson/board/ui/class_courseware_second_menu_form.h"
#include "lesson/board/ui/class_courseware_item_form_ex.h"
#include "lesson/board/ui/in_class_courseware_form.h"
#include "lesson/window/lesson_window_ports.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kBoardTitleWidth = 88;
constexpr int kBoardTitlePixels = 12;
constexpr char kBoardVideoText[] = "video";
// Appended to a video's own address to form the address of its thumbnail, a JPEG frame at offset
// 0.
constexpr char kBoardVideoFrame[] = "?vframe/jpg/offset/0";

// The students read the pages as a compact JSON array of strings.
std::string BoardPagesJson(const std::vector<std::string>& pages) {
  // No pages gives the text null rather than an empty array. Pages a and b give ["a","b"], on one
  // line because the indentation is empty.
  if (pages.empty()) {
    return "null";
  }
  Json::Value array(Json::arrayValue);
  for (const std::string& page : pages) {
    array.append(page);
  }
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  return Json::writeString(builder, array);
}

}  // namespace

// The numbers are part of what the students' clients understand, so they must not be renumbered.
// They do not follow the order of the events: loading is 47 but shown is 46.
int LeftClassroomFormEx::EventCommandOf(int kind) {
  switch (kind) {
    case H5PPTLoading:
      return 47;
    case H5PPTShown:
      return 46;
    case H5PPTStepChanged:
      return 48;
    case PPTPageChanged:
      return 34;
    case VideoPlaying:
      return 50;
    case VideoStopped:
      return 51;
    default:
      return 0;
  }
}

void LeftClassroomFormEx::SendCoursewareCommand(CallbackCommandType kind, void* a, void* b) {
  const int command = EventCommandOf(kind);
  if (command == 0) {
    // A kind the students' clients know no command for.
    return;
  }
  // A page change is sent with its two values the other way round, b first and a second. The other
  // kinds keep their order.
  if (kind == PPTPageChanged) {
    SendCommand(command, b, a);
  } else {
    SendCommand(command, a, b);
  }
}

void LeftClassroomFormEx::SlotAddCourseware() {
  if (add_menu_ == nullptr) {
    add_menu_ = new ClassCoursewareFirstMenuForm(1, this);
    connect(add_menu_, &ClassCoursewareFirstMenuForm::SignalAddCourseware, this,
            qOverload<int>(&LeftClassroomFormEx::SlotAddCourseware));
  }
  const QPoint at = btn_add_courseware_->mapToGlobal(QPoint(0, 0));
  add_menu_->move(at.x() + 20 - add_menu_->height() / 2, at.y() + 35);
  add_menu_->show();
}

// Carries out one entry of the add menu. A new white board gets the current row count as its
// index: with rows 0 to 2 present it becomes number 3. An unknown kind does nothing.
void LeftClassroomFormEx::SlotAddCourseware(int kind) {
  switch (kind) {
    case kAddLocalPicture:
      ChoosePictures();
      break;
    case kAddScreenshot:
      StartScreenshot();
      break;
    case kAddCoursewareLibrary:
      OpenPicker(kTabPPT);
      break;
    case kAddLocalPPT:
      ConvertLocalDeck();
      break;
    case kAddVideo:
      OpenPicker(kTabVideo);
      break;
    case kAddWhiteBoard:
      AddWhiteBoard(white_list_->count());
      break;
    default:
      break;
  }
}

void LeftClassroomFormEx::OpenPicker(int kind) {
  auto* picker = dynamic_cast<InClassCoursewareForm*>(ShowInClassCoursewareForm());
  if (picker == nullptr) {
    return;
  }
  // The callback is set before the tab is chosen. It captures this, and the weak wrapper keeps a
  // late answer from reaching a panel that has been destroyed.
  picker->SetClassroomUseCallback(
      false, ToWeakCallback([this](BaseCoursewareInfo info, int used) { OnUseCourseware(info, used); }));
  picker->SelectKind(kind);
}

void LeftClassroomFormEx::OnUseCourseware(BaseCoursewareInfo courseware, int kind) {
  if (kind == kUsedPPT) {
    AddCoursewareToClass(std::move(courseware));
  } else if (kind == kUsedVideo) {
    AddVideoBoard(courseware);
  }
}

// The id is tried first and only kept if the pop-up accepts the courseware. With the counter at 4
// the deck gets id 5; if it is refused, the counter stays at 4, nothing is sent and the next deck
// tries 5 again.
void LeftClassroomFormEx::AddCoursewareToClass(BaseCoursewareInfo courseware) {
  courseware.id = courseware_counter_ + 1;
  if (!pop_select_->AddCourseware(courseware)) {
    return;
  }
  courseware_counter_ = courseware.id;
  // Held in a local so that the characters c_str points to stay alive during SendCommand.
  const std::string pages = BoardPagesJson(courseware.pages);
  SendCommand(33, &courseware.id, pages.c_str());
  OpenCourseware(courseware);
}

// A video is kept as a board of the white tab with drawing switched off, not as a courseware, so
// it gets no courseware id. It needs a started class; otherwise only a toast appears and nothing
// is sent or added.
void LeftClassroomFormEx::AddVideoBoard(const BaseCoursewareInfo& courseware) {
  if (!ClassStarted()) {
    ShowToast(GetLiteralTextW("start_use_wb"), kToastSeconds);
    return;
  }
  SendCommand(49, courseware.url.c_str(), kBoardVideoText);
  CoursewareBoardInfo info;
  info.kind = kBoardWhite;
  info.index = white_list_->count();
  info.title = courseware.title;
  info.mediaUrl = courseware.url;
  info.imageUrl = courseware.url + kBoardVideoFrame;
  info.drawEnabled = false;
  const QSize size = BoardSize();
  info.width = size.width();
  info.height = size.height();
  // The board and its thumbnail come before the selection, because setCurrentRow emits the change
  // signal and the board with that index has to exist by then.
  boards_->AddBoard(info);
  AppendThumbnail(white_list_, info.index);
  white_list_->setCurrentRow(info.index);
}

void LeftClassroomFormEx::ConvertLocalDeck() {
  // The port is optional: with none set, choosing a local deck does nothing. Otherwise the target
  // folder is created before the conversion starts.
  const auto& convert = GetLessonWindowPorts().convert_local_deck;
  if (!convert) {
    return;
  }
  const std::u16string folder = GetPptFilesDir();
  CreateDirectoryRecursive(folder);
  convert(folder, false,
          ToWeakCallback([this](bool ok, const std::u16string& file_name,
                                const std::vector<std::string>& page_urls) {
            OnLocalDeckConverted(ok, file_name, page_urls);
          }));
}

void LeftClassroomFormEx::OnLocalDeckConverted(bool ok, const std::u16string& file_name,
                                               const std::vector<std::string>& page_urls) {
  if (!ok) {
    return;
  }
  BaseCoursewareInfo courseware;
  // The name is the number the deck is about to get as its id: with the counter at 2 the name is
  // "3", and AddCoursewareToClass then assigns id 3.
  courseware.name = std::to_string(courseware_counter_ + 1);
  courseware.title = file_name;
  courseware.pages = page_urls;
  AddCoursewareToClass(std::move(courseware));
}

void LeftClassroomFormEx::SetTitleText(const std::u16string& title) {
  btn_ppt_title_->setText(
      title.empty() ? QString()
                    : ElideTextToWidth(title, 0, kBoardTitlePixels, kBoardTitleWidth, false));
}

void LeftClassroomFormEx::OpenCourseware(const BaseCoursewareInfo& courseware) {
  // Runs while the previous list is still current, so it clears the marks there.
  // ShowCoursewarePages then switches lists, which is why the new list's current item is marked
  // separately afterwards.
  ShowH5PlayButton();
  SetTitleText(courseware.title);
  ShowCoursewarePages(courseware);
  auto* list = qobject_cast<QListWidget*>(courseware_stack_->currentWidget());
  if (list != nullptr && !boards_->GetH5PPTUrl(-1).empty()) {
    ShowItemPlayState(list, list->currentItem(), false);
  }
}

QListWidget* LeftClassroomFormEx::EnsureCoursewareList(int id) {
  if (QListWidget* list = CoursewareList(id)) {
    return list;
  }
  QListWidget* list = MakeThumbnailList();
  list->setParent(fr_left_);
  // From here on a change of the current row runs SlotOnCoursewareChanged, including changes made
  // by code unless the list's signals are blocked.
  connect(list, &QListWidget::currentItemChanged, this,
          &LeftClassroomFormEx::SlotOnCoursewareChanged);
  courseware_stack_->addWidget(list);
  courseware_lists_[id] = list;
  return list;
}

// Meant to run once for each new id: a second call with the same nonzero id would append its pages
// again, turning 3 rows into 6. To show an existing deck, use SlotOnDocSelected.
void LeftClassroomFormEx::ShowCoursewarePages(const BaseCoursewareInfo& courseware) {
  CoursewareBoardInfo info;
  info.kind = kBoardPPTImages;
  info.coursewareId = courseware.id;
  const QSize size = BoardSize();
  info.width = size.width();
  info.height = size.height();
  info.pageUrls = courseware.pages;
  info.title = courseware.title;
  info.h5Url = courseware.url;
  // The class keeps every deck it was given, so that one chosen again from the
  // list of coursewares comes back on the board with its presentation.
  info.isNew = false;
  info.centreImage = true;
  // A deck without pages still gets one blank page carrying a caption, with drawing off. The empty
  // address makes the loop below add exactly one thumbnail.
  if (courseware.pages.empty()) {
    info.drawEnabled = false;
    info.caption = GetLiteralTextW("no_courseware");
    info.pageUrls.emplace_back();
  }
  boards_->LoadH5PPT(courseware.url);
  QListWidget* list = EnsureCoursewareList(courseware.id);
  courseware_stack_->setCurrentWidget(list);
  // The list of id 0 is filled only while it is empty, so showing it again does not repeat its
  // rows.
  if (courseware.id != 0 || list->count() == 0) {
    for (size_t page = 0; page < info.pageUrls.size(); ++page) {
      AppendThumbnail(list, static_cast<int>(page));
    }
  }
  boards_->AddBoard(info);
  // Selected last, since the change signal runs SlotOnCoursewareChanged, which should find the
  // board already added.
  if (list->count() > 0) {
    list->setCurrentRow(0);
  }
}

// The presentation address comes from the boards, looked up by id, and not from the url of the
// entry passed in.
void LeftClassroomFormEx::SlotOnDocSelected(const BaseCoursewareInfo& info) {
  SetTitleText(info.title);
  boards_->LoadH5PPT(boards_->GetH5PPTUrl(info.id));
  ShowCoursewareList(info.id);
}

void LeftClassroomFormEx::ShowCoursewareList(int id) {
  if (QListWidget* list = CoursewareList(id)) {
    courseware_stack_->setCurrentWidget(list);
    if (QListWidgetItem* item = list->currentItem()) {
      // Switching the stack leaves the list's own selection as it was, so no change signal comes.
      // The slot is called by hand to put that page back on the board.
      SlotOnCoursewareChanged(item);
    }
  }
  ShowH5PlayButton();
}

void LeftClassroomFormEx::SlotShowPopupWindow() {
  if (pop_select_->isVisible()) {
    return;
  }
  const QPoint at = wid_coursewares_->mapToGlobal(QPoint(0, 0));
  // Placed under the courseware header, 7 pixels to the left and overlapping its lower edge by 14.
  // A header at (100, 200) that is 40 high puts the pop-up at (93, 226).
  pop_select_->move(at.x() - 7, at.y() + wid_coursewares_->height() - 14);
  pop_select_->show();
}

void LeftClassroomFormEx::SlotDeleteCoursewareById(int id) {
  int count = 0;
  if (QListWidget* list = CoursewareList(id)) {
    // Read before the list goes, because the command sends the number of pages along with the id.
    // Without a list the count stays 0.
    count = list->count();
    courseware_stack_->removeWidget(list);
    // Removing the list from the stack does not delete it. Deletion waits for the event loop, so a
    // handler still running on the list can finish.
    list->deleteLater();
    courseware_lists_.erase(id);
  }
  // Has to be read before the boards are deleted, as the shown board may be one of them.
  const int current = boards_->GetLocalBoardInfo().coursewareId;
  boards_->DeletePPTCourseware(id);
  SendCommand(35, &id, &count);
  // Deleting a courseware that is not on show leaves the view alone. If the shown board has
  // courseware id 0, the code goes on and picks a list anyway.
  if (id != current && current != 0) {
    return;
  }
  // The map no longer holds the deleted id but still counts the list of id 0. From lists 0, 1 and
  // 2, deleting 1 leaves two, so the pop-up's first entry is opened; deleting 2 as well leaves
  // one, so the title is cleared and list 0 is shown. The pop-up must have dropped the deleted
  // entry by now, or it could be chosen again.
  if (courseware_lists_.size() < 2) {
    SetTitleText(std::u16string());
    ShowCoursewareList(0);
  } else {
    SlotOnDocSelected(pop_select_->GetFirstCourseware());
  }
}

void LeftClassroomFormEx::SetH5ButtonsVisible(bool play, bool steps) {
  for (QToolButton* button : {btn_play_h5ppt_}) {
    button->setVisible(play);
    // The lookup inserts a null label for an unknown button, so each button used here must have
    // its label registered before this runs.
    tool_labels_[button]->setVisible(play);
  }
  for (QToolButton* button : {btn_stop_h5ppt_, btn_pre_, btn_next_}) {
    button->setVisible(steps);
    tool_labels_[button]->setVisible(steps);
  }
}

void LeftClassroomFormEx::HidePlayStates(QListWidget* list) {
  // The null test sits in the loop condition because callers pass the result of a cast that can
  // fail.
  for (int row = 0; list != nullptr && row < list->count(); ++row) {
    if (ClassCoursewareItemFormEx* item = ItemWidget(list, row)) {
      item->SetPlayStateVisible(false);
    }
  }
}

void LeftClassroomFormEx::ShowItemPlayState(QListWidget* list, QListWidgetItem* item, bool shown) {
  if (list == nullptr || item == nullptr) {
    return;
  }
  if (auto* widget = qobject_cast<ClassCoursewareItemFormEx*>(list->itemWidget(item))) {
    widget->SetPlayStateVisible(true);
    widget->SetPlayState(shown);
  }
}

// Clears the marks in the whole list before setting one, so that at most the current row is
// marked, and only when there is a presentation address.
void LeftClassroomFormEx::ShowH5PlayButton() {
  SetH5ButtonsVisible(true, false);
  auto* list = qobject_cast<QListWidget*>(courseware_stack_->currentWidget());
  HidePlayStates(list);
  if (list != nullptr && !boards_->GetH5PPTUrl(-1).empty()) {
    ShowItemPlayState(list, list->currentItem(), false);
  }
}

void LeftClassroomFormEx::ShowH5StepButtons() {
  SetH5ButtonsVisible(false, true);
  auto* list = qobject_cast<QListWidget*>(courseware_stack_->currentWidget());
  if (list != nullptr) {
    ShowItemPlayState(list, list->currentItem(), true);
  }
}

void LeftClassroomFormEx::HideH5Buttons() {
  SetH5ButtonsVisible(false, false);
  HidePlayStates(qobject_cast<QListWidget*>(courseware_stack_->currentWidget()));
}

void LeftClassroomFormEx::SlotPlayH5PPT() {
  if (Window() != nullptr && !ClassStarted()) {
    ShowToast(GetLiteralTextW("use_only_start_class"), kToastSeconds);
    return;
  }
  // Set before playing starts, so a result that comes at once is not missed. The buttons change
  // only when the result arrives.
  boards_->SetH5PlayResultCallback(ToWeakCallback([this](int code) { OnH5PPTPlayResult(code); }));
  boards_->PlayH5PPT();
}

// Codes 0, 1 and 2 each show a toast and leave the play button in place. Any other code brings up
// the stop and step buttons.
void LeftClassroomFormEx::OnH5PPTPlayResult(int code) {
  switch (code) {
    case 0:
      ShowToast(GetLiteralTextW("uploaded_courseware_show"), kToastSeconds);
      break;
    case 1:
      ShowToast(GetLiteralTextW("courseware_support_screening_reupload"), kToastSeconds);
      break;
    case 2:
      ShowToast(GetLiteralTextW("courseware_loading_animation_try_again"), kToastSeconds);
      break;
    default:
      ShowH5StepButtons();
      break;
  }
}

void LeftClassroomFormEx::SlotStopH5PPT() {
  ShowH5PlayButton();
  boards_->StopH5PPT();
}

void LeftClassroomFormEx::SlotPlayPreStep() { boards_->H5PPTPrev(); }

void LeftClassroomFormEx::SlotPlayNextStep() { boards_->H5PPTNext(); }

void LeftClassroomFormEx::SelectCoursewarePage(int page) {
  auto* list = qobject_cast<QListWidget*>(courseware_stack_->currentWidget());
  if (list == nullptr || page < 0 || page >= list->count()) {
    return;
  }
  QListWidgetItem* item = list->item(page);
  {
    // Without the blocker, setCurrentItem would run SlotOnCoursewareChanged as if the page had
    // been clicked in the list. It covers only this block, so signals work again before the marks
    // are updated.
    const QSignalBlocker blocker(list);
    list->setCurrentItem(item);
  }
  HidePlayStates(list);
  // The mark follows whether the presentation is on show now, so changing pages during a
  // presentation moves the playing mark to the new row.
  ShowItemPlayState(list, item, boards_->IsH5PPTShown());
  list->scrollToItem(item);
}
