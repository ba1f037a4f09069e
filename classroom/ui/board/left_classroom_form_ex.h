/*
 * Keeps three things in step for a class: the thumbnail lists, the board container and the lesson
 * commands sent out. A choice in the add menu reaches a slot, which hands it to a private helper;
 * the helper changes the boards and the matching list and, for a new courseware or video, calls
 * SendCommand. Presentation events travel the other way, through SendCoursewareCommand. A
 * courseware is known by one integer id in the pop-up, in the map of page lists and in the boards,
 * so adding or deleting one has to reach all three. The picker and the deck conversion answer
 * later through weak callbacks.
 */
#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "classroom/ui/board/board_panel_ports.h"
#include "foundation/records/base_courseware_info.h"
#include "foundation/records/common_command_info.h"
#include "foundation/records/courseware_board_info.h"
#include "foundation/widgets/draw_op_info.h"
#include "lesson/board/board_records.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/delay_timer.h"

class BaseCourseware;
class ClassCoursewareFirstMenuForm;
class ClassCoursewareItemFormEx;
class ClassPenMenuForm;
class ClassSettingMenuForm;
class ClassroomMemberFormEx;
class MediaVolumeFormEx;
class PopSelectFormEx;
class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedLayout;
class QTimer;
class QToolButton;
class QVBoxLayout;
class WidBeforeClassFormEx;

// The left, large part of the group-class window: the white, picture and
// courseware tabs with their thumbnail columns, the board container, the tool
// row and the student strip. Every board action is shown locally and sent to
// the students as a lesson command.
class LeftClassroomFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  enum BoardType : int { kTypeWhite = 0, kTypePicture = 1, kTypeCourseware = 2 };
  static constexpr int kToastSeconds = 3;
  static constexpr int kMaxPictures = 9;
  static constexpr int kThumbnailRefreshMs = 2000;
  static constexpr int kCaptureDelayMs = 100;
  static constexpr int kH5ResumeDelayMs = 500;

  // The delays are the HTML5 resume after a resync and the capture after
  // minimising (tests give their own).
  explicit LeftClassroomFormEx(QWidget* parent = nullptr, BoardPanelPorts ports = {},
                               std::unique_ptr<DelayTimer> h5_resume = nullptr,
                               std::unique_ptr<DelayTimer> capture_delay = nullptr);
  ~LeftClassroomFormEx() override;

  // Set from the screenshot menu until the capture is saved or cancelled; the
  // window calls ScheduleCaptureScreen once it is minimised while it is set.
  static bool IsCapturePending();
  // The largest 4:3 rectangle inside the area.
  static QSize FitFourThree(QSize area);
  // The lesson command of a drawing event's kind.
  static int DrawCommandOf(int kind);
  // The lesson command of a board event, 0 for a kind that has none.
  static int EventCommandOf(int kind);

  // What the group-class window calls.
  ClassroomMemberFormEx* GetMemberForm() const { return member_form_; }
  void AddEmptyStudentRows(int count);
  void HideBeforeClassOverlay();
  void RefreshThumbnailAfterStart();
  void SetNetworkQuality(int level);
  void OnSyncServerDataEnd(const CommonCommandInfoVec& commands);
  void CloseBoards();
  void ScheduleCaptureScreen();
  void ConnectDigitalPen(quintptr window, bool force);
  void HandlePenMessage(bool class_started);
  void SetPenFocus(bool active);
  void SetPenConnected(bool connected);

  // Pictures and courseware (the add menu's actions and the picker's answer).
  void ChoosePictures();
  void AddTeachPictureTasks(const std::vector<std::u16string>& paths);
  // The kind says how the picked item is used: kUsedPPT opens a deck, kUsedVideo adds a video
  // board, and other values are ignored. It is not the tab number that OpenPicker takes.
  void OnUseCourseware(BaseCoursewareInfo courseware, int kind);
  void OnLocalDeckConverted(bool ok, const std::u16string& file_name,
                            const std::vector<std::string>& page_urls);
  void OnPenColorChosen(int index);
  void SendDrawCommand(const DrawOpInfo& op);
  // The meaning of a and b depends on the kind. They are handed on as untyped pointers, and a page
  // change passes them in swapped order.
  void SendCoursewareCommand(CallbackCommandType kind, void* a, void* b);
  // Moves the selection without emitting the list's change signal, so SlotOnCoursewareChanged does
  // not run. A page outside the list is ignored.
  void SelectCoursewarePage(int page);
  void OnH5PPTPlayResult(int code);

  // What tests and the gallery look at.
  BaseCourseware* Boards() const { return boards_; }
  QListWidget* WhiteList() const { return white_list_; }
  QListWidget* PictureList() const { return picture_list_; }
  // Callers test the result for null and take that to mean the id has no list yet, or no longer
  // has one.
  QListWidget* CoursewareList(int id) const;
  int CurrentCoursewareId() const;
  // This function hides the enumeration of the same name inside the class, so code that needs the
  // type after this point has to write "enum BoardType".
  int BoardType() const { return board_type_; }
  PopSelectFormEx* CoursewarePopUp() const { return pop_select_; }
  WidBeforeClassFormEx* Overlay() const { return overlay_; }
  QLabel* NetworkIcon() const { return net_label_; }
  QToolButton* TabButton(int type) const;
  QPushButton* AddButton() const { return btn_add_; }
  QPushButton* CoursewareTitle() const { return btn_ppt_title_; }
  QCheckBox* EraseBox() const { return check_erase_; }
  QToolButton* PenButton() const { return btn_pen_; }
  QWidget* BoardArea() const { return wid_center_; }
  QTimer* ThumbnailTimer() const { return thumbnail_timer_; }
  ClassCoursewareItemFormEx* ItemWidget(QListWidget* list, int row) const;
  // One thumbnail refresh of the shown board.
  void RefreshCurrentThumbnail();

signals:
  void SignalStartCourse();
  void SignalSetCurrentThumbnail(QImage image, CoursewareBoardInfo info);
  void SignalShowImageProgress();
  void SignalSetImageProgress(double val);
  void SignalUploadImageSuccess(std::vector<UploadImage> results, int failed);
  void SignalSetThumbnailImage(std::u16string path, CoursewareBoardInfo info);

public slots:
  void SlotSwitchCoursewareType();
  void SlotOnDocSelected(const BaseCoursewareInfo& info);
  void SlotShowPopupWindow();
  void SlotOnWhiteBoardChanged(QListWidgetItem* current, QListWidgetItem* previous = nullptr);
  void SlotOnPictureChanged(QListWidgetItem* current, QListWidgetItem* previous = nullptr);
  // The default for previous lets ShowCoursewareList call this directly with the current item,
  // when a list is brought back without its selection changing.
  void SlotOnCoursewareChanged(QListWidgetItem* current, QListWidgetItem* previous = nullptr);
  void SlotOnBtnAddClicked();
  // Removes the page list, the boards and the students' copy of one id, then picks another
  // courseware if the deleted one was on show.
  void SlotDeleteCoursewareById(int id);
  void SlotSetScrollToBottom(int min, int max);
  void SlotSetVolume();
  void SlotDrawClean();
  void SlotDrawUndo();
  void SlotPickErase(int state);
  void SlotShowPenGroup();
  // Opens the add menu; the overload below carries out the entry chosen there. Because the name is
  // overloaded, a connect call has to pick one with qOverload.
  void SlotAddCourseware();
  void SlotAddCourseware(int kind);
  void SlotShowSetting();
  void SlotOnStartCourse();
  void SlotSetThumbnail(QImage image, CoursewareBoardInfo info);
  void SlotSetThumbnailImage(std::u16string path, CoursewareBoardInfo info);
  void SlotPlayH5PPT();
  void SlotStopH5PPT();
  void SlotPlayPreStep();
  void SlotPlayNextStep();
  void SlotSetVideoThumbTotalTime(int index, std::string time);
  void SlotShowImageProgress();
  void SlotSetImageProgress(double val);
  void SlotUploadImageSuccess(std::vector<UploadImage> results, int failed);
  void SlotCaptureScreen();
  void SlotDealScreenCapture(QPixmap image);
  void SlotCaptureCancel();

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // The pointers carry no type, so each command number fixes what they must point to: 33 takes an
  // int and a C string, 35 two ints, 49 two C strings. The compiler cannot catch a mismatch.
  // Callers pass addresses of locals, so the data has to be read or copied before the call
  // returns.
  void SendCommand(int type, const void* first = nullptr, const void* second = nullptr);
  bool ClassStarted() const;
  // Can be null, and SlotPlayH5PPT then skips its check that the class has started.
  QWidget* Window() const;
  void FillDefaultPorts();
  // Sizes the boards and places the overlay and the network icon on the
  // board area, unless the window is minimised.
  void FitToBoardArea();

  // Building.
  void BuildForm();
  QWidget* BuildColumn();
  QWidget* BuildToolRow();
  void InitBoards();
  void InitStyleNames();
  void InitTexts();
  void ConnectSignals();
  QListWidget* MakeThumbnailList();

  // Boards and pages.
  QSize BoardSize() const;
  void InitDefaultBoards();
  void SwitchBoardType(int type);
  void MarkTabs(int type);
  void AddWhiteBoard(int index);
  void AddPictureBoard(int page, const std::string& address);
  void AddVideoBoard(const BaseCoursewareInfo& courseware);
  void AppendThumbnail(QListWidget* list, int page);
  void ReconnectPenAfterPageChoice();
  ClassCoursewareItemFormEx* FindThumbnailItem(const CoursewareBoardInfo& info) const;
  void ResizeList(QListWidget* list, int count);
  void SelectBoardItem(int kind, int index, int id);

  // Courseware.
  void AddCoursewareToClass(BaseCoursewareInfo courseware);
  void OpenCourseware(const BaseCoursewareInfo& courseware);
  // Fills the list of the courseware's id, making it if needed, adds the board and selects the
  // first page.
  void ShowCoursewarePages(const BaseCoursewareInfo& courseware);
  QListWidget* EnsureCoursewareList(int id);
  // Brings back a list that already exists; it adds no pages and no board.
  void ShowCoursewareList(int id);
  void OpenPicker(int kind);
  void ConvertLocalDeck();
  void ShowH5PlayButton();
  void ShowH5StepButtons();
  void HideH5Buttons();
  // The play button and the three stop and step buttons are two groups. Callers show one group or
  // neither, not both.
  void SetH5ButtonsVisible(bool play, bool steps);
  void HidePlayStates(QListWidget* list);
  // The last argument chooses which state the mark displays. It does not hide the mark;
  // HidePlayStates does that.
  void ShowItemPlayState(QListWidget* list, QListWidgetItem* item, bool shown);
  void SetTitleText(const std::u16string& title);

  // Pictures and captures.
  static void SetCapturePending(bool pending);
  void StartScreenshot();
  void RestoreWindow();

  BoardPanelPorts ports_;
  ClassroomMemberFormEx* member_form_ = nullptr;

  QFrame* fr_left_ = nullptr;
  QToolButton* btn_whiteboard_ = nullptr;
  QToolButton* btn_pic_ = nullptr;
  QToolButton* btn_courseware_ = nullptr;
  QWidget* wid_coursewares_ = nullptr;
  QPushButton* btn_ppt_title_ = nullptr;
  QPushButton* btn_downarrow_ = nullptr;
  QVBoxLayout* layout_courseware_ = nullptr;
  QPushButton* btn_add_ = nullptr;
  QLabel* lb_vseprator_ = nullptr;
  QLabel* lb_hseprator_ = nullptr;
  QWidget* wid_top_ = nullptr;
  QToolButton* btn_add_courseware_ = nullptr;
  QToolButton* btn_play_h5ppt_ = nullptr;
  QToolButton* btn_stop_h5ppt_ = nullptr;
  QToolButton* btn_pre_ = nullptr;
  QToolButton* btn_next_ = nullptr;
  QToolButton* btn_pen_ = nullptr;
  QToolButton* tbtn_clear_ = nullptr;
  QToolButton* tbtn_undo_ = nullptr;
  QCheckBox* check_erase_ = nullptr;
  QToolButton* btn_detect_ = nullptr;
  // Caption of each tool button. Button and caption are separate widgets, so hiding a button means
  // looking up its label here and hiding that too.
  std::map<QWidget*, QLabel*> tool_labels_;
  QWidget* wid_center_ = nullptr;
  QHBoxLayout* layout_center_ = nullptr;
  QWidget* wid_bottom_ = nullptr;
  QVBoxLayout* layout_bottom_ = nullptr;

  QStackedLayout* board_stack_ = nullptr;
  QListWidget* white_list_ = nullptr;
  QListWidget* picture_list_ = nullptr;
  QWidget* courseware_page_ = nullptr;
  // One page list per courseware, with only the current one visible. The play marks are set on
  // whichever list is current here, so the order of switching lists and setting marks matters.
  QStackedLayout* courseware_stack_ = nullptr;
  // Page lists by courseware id. New coursewares start at id 1; id 0 is the list that is shown
  // once no courseware is left.
  std::map<int, QListWidget*> courseware_lists_;
  // Id of the last courseware the pop-up accepted. Deleting a courseware does not lower it, so a
  // deleted id is not handed out again.
  int courseware_counter_ = 0;
  // Starts at -1, which equals none of the tab values, so no tab counts as shown before the first
  // switch.
  int board_type_ = -1;
  PopSelectFormEx* pop_select_ = nullptr;
  MediaVolumeFormEx* volume_pop_ = nullptr;
  WidBeforeClassFormEx* overlay_ = nullptr;
  QLabel* net_label_ = nullptr;
  bool pen_connected_ = false;
  ClassPenMenuForm* pen_menu_ = nullptr;
  // Built on first use and kept for later openings. The panel is its parent and so deletes it.
  ClassCoursewareFirstMenuForm* add_menu_ = nullptr;
  ClassSettingMenuForm* setting_menu_ = nullptr;
  QString picture_folder_;
  std::shared_ptr<BoardPictureUpload> uploader_;
  BaseCourseware* boards_ = nullptr;
  // Renders on the GUI thread, where the boards are drawn; started once.
  QTimer* thumbnail_timer_ = nullptr;
  // Owned here rather than by a Qt parent, since the constructor takes both timers as unique
  // pointers.
  std::unique_ptr<DelayTimer> h5_resume_;
  std::unique_ptr<DelayTimer> capture_delay_;
  bool resume_h5_ = false;
};
