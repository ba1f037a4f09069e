// The left bar's courseware: the add codes, the picker's and the converter's
// courseware, videos and the HTML5 play controls. The board-add menu lives
// here because its header brings the board's add codes, which the add
// pop-up's header declares again under the same names.
#include <QListWidget>
#include <json/json.h>

#include "foundation/class_online_log_line.h"
#include "foundation/file_util.h"
#include "foundation/literal_text.h"
#include "foundation/user_folders.h"
#include "lesson/board/board_page_list.h"
#include "lesson/board/ui/class_courseware_first_menu_form.h"
#include "lesson/board/ui/class_courseware_item_form_ex.h"
#include "lesson/board/ui/class_courseware_second_menu_form.h"
#include "lesson/board/ui/courseware_boards.h"
#include "lesson/board/ui/in_class_courseware_form.h"
#include "lesson/core/command_text.h"
#include "lesson/window/lesson_window_ports.h"
#include "lesson/window/ui/class_online_left_bar_form_ex.h"
#include "lesson/window/ui/class_online_window_interface.h"

namespace {

// Numbers of the three courseware commands. Ordinary page images and a converted local deck share
// the first, while an HTML5 deck and a video each have their own.
constexpr int kCommandCoursewarePages = 21;
constexpr int kCommandH5Courseware = 39;
constexpr int kCommandVideoBoard = 49;
constexpr char kVideoText[] = "video";
// Appended to a video's address to form the address of a still JPEG frame, which serves as the
// picture of the video's page.
constexpr char kVideoFrameSuffix[] = "?vframe/jpg/offset/0";

// The student reads the pages as a compact JSON array of strings.
std::string PageUrlsJson(const std::vector<std::string>& urls) {
  // Created as an array from the start, so that an empty list is written as [] and not as null.
  Json::Value array(Json::arrayValue);
  for (const std::string& url : urls) {
    array.append(url);
  }
  Json::StreamWriterBuilder builder;
  // An empty indentation makes the writer leave out line breaks and padding: pages "a" and "b"
  // come out as ["a","b"].
  builder["indentation"] = "";
  return Json::writeString(builder, array);
}

// A list longer than a lesson's pages would give the student stray pages.
bool PageCountAllowed(const std::vector<std::string>& urls) {
  // A list exactly as long as the limit still passes, and so does an empty one. Callers that
  // cannot use an empty list have to test for that themselves.
  if (urls.size() <= static_cast<size_t>(BoardPageList::kMaxPageIndex)) {
    return true;
  }
  CLASS_ONLINE_LOG_LINE(CLT_O2O, u"courseware refused: {0} pages")
      .AppendInt64(static_cast<int64_t>(urls.size()));
  return false;
}

}  // namespace

void ClassOnlineLeftBarFormEx::InitBoardAddMenu() {
  board_add_menu_ = new ClassCoursewareFirstMenuForm(0, this);
  board_add_menu_->hide();
  connect(board_add_menu_, &ClassCoursewareFirstMenuForm::SignalAddCourseware, this,
          &ClassOnlineLeftBarFormEx::SlotAddCourseware);
}

void ClassOnlineLeftBarFormEx::SlotShowAddBoardMenu(int x, int y) {
  // The point arrives in the bar's own coordinates and is turned into screen coordinates before
  // the menu is placed. Moving comes before showing so that the menu does not appear at its old
  // place first.
  board_add_menu_->move(mapToGlobal(QPoint(x, y)));
  board_add_menu_->show();
}

void ClassOnlineLeftBarFormEx::SlotAddCourseware(int type) {
  // Three of the codes open the same picker and differ only in the tab it starts on. A code
  // without a case is ignored.
  switch (type) {
    case kAddLocalPicture:
      AddLocalPictures();
      break;
    case kAddScreenshot:
      StartScreenCapture();
      break;
    case kAddCoursewareLibrary:
      OpenCoursewarePicker(kTabPPT);
      break;
    case kAddLocalPPT:
      ConvertLocalPPT();
      break;
    case kAddVideo:
      OpenCoursewarePicker(kTabVideo);
      break;
    case kAddWhiteBoard:
      // Pages are numbered from zero, so the current count is the next free index: with three
      // boards in the list the new one gets index 3.
      AddWhiteBoardPage(white_list_->count());
      break;
    case kAddErrorBook:
      OpenCoursewarePicker(kTabErrorBook);
      break;
    default:
      break;
  }
}

void ClassOnlineLeftBarFormEx::OpenCoursewarePicker(int pickerTab) {
  // The picker comes from outside the bar and may be absent or of another type. The cast gives
  // null in both cases and nothing is opened.
  auto* picker = dynamic_cast<InClassCoursewareForm*>(ShowInClassCoursewareForm());
  if (picker == nullptr) {
    return;
  }
  // The flag turns true once two decks have been loaded. The callback is weak because the teacher
  // may choose something after the bar is gone, and the choice is then dropped.
  picker->SetOne2OneUseCallback(
      courseware_load_count_ > 1,
      ToWeakCallback([this](BaseCoursewareInfo info, int kind) { OnCoursewareChosen(info, kind); }));
  picker->SelectKind(pickerTab);
}

void ClassOnlineLeftBarFormEx::OnCoursewareChosen(BaseCoursewareInfo info, int kind) {
  // Videos leave first because they bring an address and no page list. They become white board
  // pages and do not replace the loaded deck.
  if (kind == kUsedVideo) {
    AddVideoPage(info);
    return;
  }
  // Tested before anything is sent or loaded, so a refused deck changes neither the student's side
  // nor the teacher's. Below this point the command and the local load must match: the HTML5 kind
  // uses one pair, other kinds the page image pair.
  if (!PageCountAllowed(info.pages)) {
    return;
  }
  const std::string pages = PageUrlsJson(info.pages);
  if (kind == kUsedPPT) {
    SendCommand(kCommandH5Courseware, pages.c_str());
    LoadH5Courseware(info);
  } else {
    SendCommand(kCommandCoursewarePages, pages.c_str());
    LoadCoursewarePages(info);
  }
}

// Replaces the courseware list with one thumbnail per page and gives the board container a single
// board that holds all page addresses. The presentation is loaded from the deck's own address,
// separately from those page pictures. The first row is selected last, when list and board both
// exist.
void ClassOnlineLeftBarFormEx::LoadH5Courseware(const BaseCoursewareInfo& info) {
  ++courseware_load_count_;
  // The play button must show even when the deck was picked on the courseware
  // tab, where selecting its first page leaves the tool bar as it was.
  ShowCoursewareIdle();
  CoursewareBoardInfo board;
  board.kind = kBoardPPTH5;
  board.pageUrls = info.pages;
  board.coursewareId = 0;
  board.centreImage = false;
  const QSize size = FitFourThree();
  board.width = size.width();
  board.height = size.height();
  FillCoursewareList(static_cast<int>(info.pages.size()));
  courseware_id_ = info.url;
  boards_->AddBoard(board);
  boards_->LoadH5PPT(info.url);
  courseware_list_->setCurrentRow(0);
}

void ClassOnlineLeftBarFormEx::LoadCoursewarePages(const BaseCoursewareInfo& info) {
  ++courseware_load_count_;
  ShowCoursewareIdle();
  CoursewareBoardInfo board;
  board.kind = kBoardPPTImages;
  board.coursewareId = 0;
  board.centreImage = true;
  const QSize size = FitFourThree();
  board.width = size.width();
  board.height = size.height();
  board.pageUrls = info.pages;
  board.title = info.title;
  // A deck without pages still gets one page with an empty address and a caption saying so, which
  // leaves the teacher something to select instead of an empty list.
  if (info.pages.empty()) {
    board.pageUrls.emplace_back();
    board.title = GetLiteralTextW("no_courseware");
    board.caption = board.title;
  }
  courseware_id_ = info.url;
  // Counts the board's pages and not the deck's: for an empty deck the deck has 0 pages but the
  // board has the 1 placeholder, and the list must match the board.
  FillCoursewareList(static_cast<int>(board.pageUrls.size()));
  boards_->AddBoard(board);
  courseware_list_->setCurrentRow(0);
}

void ClassOnlineLeftBarFormEx::FillCoursewareList(int pageCount) {
  // Rows of the former deck go first, so that row and page number stay equal: a three-page deck
  // fills rows 0, 1 and 2.
  courseware_list_->clear();
  for (int page = 0; page < pageCount; ++page) {
    AppendThumbnail(courseware_list_, page);
  }
}

void ClassOnlineLeftBarFormEx::AddVideoPage(const BaseCoursewareInfo& info) {
  // A course id of zero means the lesson has not started. Videos are refused until then, before a
  // command is sent or a page added.
  if (CourseId() == 0) {
    Toast(GetLiteralText("start_use_wb"));
    return;
  }
  // An address the command cannot carry would give the teacher a page the
  // student never sees.
  if (CommandText::Format(kCommandVideoBoard, info.url.c_str(), kVideoText).empty()) {
    CLASS_ONLINE_LOG_LINE(CLT_O2O, u"video refused: its address cannot travel");
    return;
  }
  SendCommand(kCommandVideoBoard, info.url.c_str(), kVideoText);
  CoursewareBoardInfo board;
  // A video is a page of the white board list, told apart by its media address, and takes the next
  // index there. Drawing is switched off on it.
  board.kind = kBoardWhite;
  board.index = white_list_->count();
  board.mediaUrl = info.url;
  board.imageUrl = info.url + kVideoFrameSuffix;
  board.title = info.title;
  board.drawEnabled = false;
  const QSize size = FitFourThree();
  board.width = size.width();
  board.height = size.height();
  boards_->AddBoard(board);
  AppendThumbnail(white_list_, board.index);
  // The thumbnail was appended at the end, so its row equals the board's index and can be selected
  // by it.
  white_list_->setCurrentRow(board.index);
}

void ClassOnlineLeftBarFormEx::ConvertLocalPPT() {
  // The converter is optional; without one the menu entry does nothing.
  const auto& convert = GetLessonWindowPorts().convert_local_deck;
  if (!convert) {
    return;
  }
  const std::u16string folder = GetPptFilesDir();
  // The folder is created before the converter is given it as its place to work.
  CreateDirectoryRecursive(folder);
  // Conversion may end after the bar has gone, so the result comes through a weak callback. Its
  // middle argument is not used here.
  convert(folder, courseware_load_count_ > 1,
          ToWeakCallback([this](bool ok, const std::u16string&,
                                const std::vector<std::string>& pageUrls) {
            OnLocalPPTConverted(ok, pageUrls);
          }));
}

void ClassOnlineLeftBarFormEx::OnLocalPPTConverted(bool ok,
                                                   const std::vector<std::string>& pageUrls) {
  // An empty result is dropped here on purpose of the order: passed on, it would send the student
  // an empty list and replace the current deck with the placeholder page.
  if (!ok || pageUrls.empty() || !PageCountAllowed(pageUrls)) {
    return;
  }
  BaseCoursewareInfo info;
  info.pages = pageUrls;
  // A converted deck travels as ordinary page images, with the same command as a picked deck that
  // is not HTML5.
  SendCommand(kCommandCoursewarePages, PageUrlsJson(pageUrls).c_str());
  LoadCoursewarePages(info);
}

// One button both starts and stops the presentation, depending on whether it is shown now. The
// student's client version is tested before either: version 5 gets the notice, version 6 goes on.
void ClassOnlineLeftBarFormEx::SlotOperateH5PPT() {
  if (PeerClientVersion() < kH5PeerVersion) {
    Toast(QObject::tr("CLASS_ONLINE_WINDOW_MSG_TOAST_3"));
    return;
  }
  if (boards_->IsH5PPTShown()) {
    SlotStopH5PPT();
    return;
  }
  // The course id also reads as zero when there is no lesson window. Asking for the window first
  // lets the presentation play without one, and refuses only a real lesson that has not started.
  if (GetClassOnlineWindow() != nullptr && CourseId() == 0) {
    Toast(GetLiteralText("use_only_start_class"));
    return;
  }
  // Set before playing starts, because the outcome is reported through this callback and decides
  // which tools are shown.
  boards_->SetH5PlayResultCallback(ToWeakCallback([this](int state) { OnH5PlayState(state); }));
  boards_->PlayH5PPT();
}

void ClassOnlineLeftBarFormEx::SlotStopH5PPT() {
  ShowCoursewareIdle();
  boards_->StopH5PPT();
}

void ClassOnlineLeftBarFormEx::SlotPlayPre() { boards_->H5PPTPrev(); }

void ClassOnlineLeftBarFormEx::SlotPlayNext() { boards_->H5PPTNext(); }

void ClassOnlineLeftBarFormEx::OnH5PlayState(int state) {
  switch (state) {
    case CoursewarePPTBoards::kPlayNoCourseware:
      Toast(GetLiteralText("uploaded_courseware_show"));
      break;
    case CoursewarePPTBoards::kPlayNoAddress:
      Toast(GetLiteralText("courseware_support_screening_reupload"));
      break;
    case CoursewarePPTBoards::kPlayNotLoaded:
      Toast(GetLiteralText("courseware_loading_animation_try_again"));
      break;
    // The three states above are refusals that only show a notice and leave the tool bar alone.
    // Any other state counts as playing and switches the tools.
    default:
      ShowCoursewarePlaying();
      break;
  }
}

void ClassOnlineLeftBarFormEx::SlotSetVideoThumbTotalTime(int index, std::string total) {
  // Videos sit in the white board list, so the index is a row of that list. A row without an item
  // widget gives null and the time is dropped.
  if (ClassCoursewareItemFormEx* item = ItemWidget(kTabWhiteBoard, index)) {
    item->SetVideoTotalTime(QString::fromStdString(total).toStdU16String());
  }
}
