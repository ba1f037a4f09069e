#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <QtGlobal>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "foundation/records/base_courseware_info.h"
#include "foundation/records/common_command_info.h"
#include "foundation/records/courseware_board_info.h"
#include "foundation/records/upload_image.h"
#include "foundation/widgets/draw_op_info.h"
#include "lesson/board/board_records.h"
#include "lesson/board/ui/courseware_ppt_boards.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/delay_timer.h"

class ClassCoursewareFirstMenuForm;
class ClassCoursewareItemFormEx;
class ClassOnlineToolBarFormEx;
class ClassPenMenuForm;
class CoursewareBoards;
class LessonPenDevice;
class OnlineUnstartShadowForm;
class PopupMenuAddForm;
class QButtonGroup;
class QFrame;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QStackedLayout;
class QTimer;
class QVBoxLayout;

// The working area of the one-to-one lesson window: the page column (white
// boards, pictures, courseware, one thumbnail list each, kept in step with the
// board container) beside the board area with its tool bar. It tells the
// student which page is shown, saves each page the teacher leaves after the
// start as a lesson note, and turns tools, strokes and board events into
// lesson commands. It reaches the window only through GetClassOnlineWindow.
class ClassOnlineLeftBarFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Tabs and the lists behind them.
  enum Tab : int { kTabWhiteBoard = 0, kTabPicture = 1, kTabCourseware = 2 };
  static constexpr int kColumnWidth = 150;
  static constexpr int kItemWidth = 123;
  static constexpr int kItemHeight = 85;
  static constexpr int kToastSeconds = 3;
  static constexpr int kMaxLocalPictures = 9;
  static constexpr int kThumbnailRefreshMs = 2000;
  static constexpr int kCaptureDelayMs = 100;
  static constexpr int kH5ResumeDelayMs = 500;
  // The student's client plays HTML5 courseware and answers picture checks
  // from this version on.
  static constexpr int kH5PeerVersion = 6;

  // The PPT view factory serves the HTML5 presentation; the delays are the
  // HTML5 resume after a sync and the capture after minimising (tests give
  // their own of each).
  explicit ClassOnlineLeftBarFormEx(int64_t imSessionId, QWidget* parent = nullptr,
                                    CoursewarePPTBoards::ViewFactory pptViews = {},
                                    std::unique_ptr<DelayTimer> h5Resume = nullptr,
                                    std::unique_ptr<DelayTimer> captureDelay = nullptr);
  ~ClassOnlineLeftBarFormEx() override;

  // Set while the lesson window is minimised for a screen capture.
  static bool IsMinimisedForCapture();

  // Pages (called by the lesson window).
  void SelectTab(int index);
  void SelectPicturePage(int index);
  int PictureBoardCount();
  void SendPageSwitch(int kind, int index);
  void RestoreAfterSync(const CommonCommandInfoVec& commands);
  void ClearFirstWhiteBoardText();
  void HideUnstartShadow();
  void ForwardStartClicked();
  void ForwardStartFailed();
  void SetNetworkQuality(int quality);
  void HideNetworkQuality();
  void CloseBoardVideo();

  // Pictures (called by the lesson window).
  void ResetImageUploads(int64_t imSessionId);
  void CaptureAfterMinimise();
  void AddPicturesByName(const std::vector<std::string>& names);
  void AddStartPagePictures(const std::vector<std::string>& names);
  void AddPhonePictures(const std::vector<std::string>& names);
  void CheckStudentPictures();

  // Drawing and the digital pen (called by the lesson window).
  void ApplyStudentDrawing(std::list<DrawOpInfo> ops);
  bool BindDigitalPen(quintptr windowId, bool reconnect);
  void HandlePenEvent(bool drawingOn);
  void SetPenFocus(bool on);
  void SetDigitalPenConnected(bool flag);

  // What the lesson window and tests look at.
  CoursewareBoards* Boards() const { return boards_; }
  ClassOnlineToolBarFormEx* ToolBar() const { return tool_bar_; }
  OnlineUnstartShadowForm* UnstartShadow() const { return shadow_; }
  ClassPenMenuForm* PenMenu() const { return pen_menu_; }
  QListWidget* List(int tab) const;
  QPushButton* TabButton(int tab) const;
  QPushButton* AddButton() const { return btn_add_; }
  QLabel* RedDot() const { return red_dot_; }
  QLabel* NetworkLabel() const { return net_label_; }
  QWidget* BoardArea() const { return wid_center_; }
  int CurrentTab() const { return tab_index_; }
  int CoursewareLoadCount() const { return courseware_load_count_; }
  bool DigitalPenConnected() const { return pen_connected_; }
  const QString& PictureFolder() const { return picture_folder_; }
  // The thumbnail item widget of a list row, or null.
  ClassCoursewareItemFormEx* ItemWidget(int tab, int row) const;
  // One thumbnail refresh, as the 2-second timer runs it.
  void RefreshCurrentThumbnail();

  // What the bar hands, as weak callbacks, to the board container, the
  // courseware picker, the deck converter and the pen menu.
  void OnBoardDrawOp(const DrawOpInfo& op);
  void OnBoardCommand(CallbackCommandType type, void* a, void* b);
  void OnCoursewarePageChanged(int page);
  void OnH5PlayState(int state);
  void OnCoursewareChosen(BaseCoursewareInfo info, int kind);
  void OnLocalPPTConverted(bool ok, const std::vector<std::string>& pageUrls);
  void OnPenColorChosen(int index);

signals:
  void SignalSetImageProgress(double val);
  void SignalUploadImageSuccess(std::vector<UploadImage> pictures);
  void SignalHeartUpdateImage(std::vector<std::string> vec_url);
  void SignalSetCurrentThumbnail(QImage image, CoursewareBoardInfo info);
  void SignalUploadImageFail(std::u16string msg);
  void SignalSetThumbnail(std::u16string file, CoursewareBoardInfo info);

public slots:
  void SlotButtonsClicked(int idx);
  void SlotClickOpenAddMenu();
  void SlotWhiteBoardThumbnailItemClick(QListWidgetItem* item, QListWidgetItem* unused = nullptr);
  void SlotPictureThumbnailItemClick(QListWidgetItem* item, QListWidgetItem* unused = nullptr);
  void SlotKeJianThumbnailItemClick(QListWidgetItem* item, QListWidgetItem* unused = nullptr);
  void SlotAddCourseware(int type);
  void SlotSetImageProgress(double val);
  void SlotUploadImageSuccess(std::vector<UploadImage> pictures);
  void SlotHeartUpdateImage(std::vector<std::string> vec_url);
  void SlotDealScreenCapture(QPixmap pixmap);
  void SlotShowPenMenu(int x, int y);
  void SlotCaptureScreen();
  void SlotCaptureCancel();
  void SlotSetThumbnail(std::u16string file, CoursewareBoardInfo info);

private slots:
  void SlotDrawOperateType(int type);
  void SlotOperateH5PPT();
  void SlotStopH5PPT();
  void SlotPlayPre();
  void SlotPlayNext();
  void SlotSetCurrentThumbnail(QImage image, CoursewareBoardInfo info);
  void SlotShowAddBoardMenu(int x, int y);
  void SlotSetVideoThumbTotalTime(int index, std::string total);
  void SlotUploadImageFail(std::u16string msg);
  void SlotWhiteBoardChanged();
  void SlotPicItemChanged();
  void SlotPPTItemChanged();

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  // The lesson window's values; without a window the lesson has not started
  // and the student's client is taken as current.
  static uint64_t CourseId();
  static int PeerClientVersion();
  static void SendCommand(int type, const void* first = nullptr, const void* second = nullptr);
  static void Toast(const QString& text);
  // The digital pen manager, or null.
  static LessonPenDevice* PenDevice();

  // Building (construction order).
  void BuildForm();
  void InitUi(CoursewarePPTBoards::ViewFactory pptViews);
  void InitLists();
  void InitMenus();
  void InitBoardAddMenu();
  void InitBoards(CoursewarePPTBoards::ViewFactory pptViews);
  void ConnectSignals();
  void StartThumbnailRefresh();
  void InitDefaultPages();

  // Pages and lists.
  QSize FitFourThree() const;
  void AddWhiteBoardPage(int index);
  void AddPicturePage(int index, const std::string& name, bool defaultPage);
  void AppendThumbnail(QListWidget* list, int index);
  void SelectBoardPage(int kind, QListWidgetItem* item);
  void SelectCoursewarePage(QListWidgetItem* item);
  void BindPenToShownPage();
  void MakeListCurrent(int tab);
  void SwitchTab(int idx);
  void ShowTabTools(int idx);
  void SetTabButtons(int kind);
  void ShowWhiteBoardTools();
  void ShowPictureTools();
  void ShowCoursewareIdle();
  void ShowCoursewarePlaying();
  void ShowCoursewarePlayState(QListWidgetItem* item, bool visible, bool playing);
  void HideCoursewarePlayStates();
  bool IsCoursewareLoaded() const { return !courseware_id_.empty(); }
  void SaveBoardPageNote(const CoursewareBoardInfo& info);
  ClassCoursewareItemFormEx* FindPageItem(const CoursewareBoardInfo& info) const;
  void ResizeList(QListWidget* list, int count);
  void ResizeWhiteBoardList(int count);
  void ResizePictureList(int count);
  void ResizeCoursewareList();
  void RestoreTab(int kind, int index);
  void ClickLastPicture();

  // Pictures and captures.
  static void SetMinimisedForCapture(bool minimised);
  void AddLocalPictures();
  void UploadPictures(const std::vector<std::u16string>& files);
  void StartScreenCapture();
  void ShowRedDot(bool show);
  // Names already checked: the student's raise the notice; each becomes a page.
  void AddAcceptedPictures(const std::vector<std::string>& names);

  // Courseware and HTML5.
  void OpenCoursewarePicker(int pickerTab);
  void LoadH5Courseware(const BaseCoursewareInfo& info);
  void LoadCoursewarePages(const BaseCoursewareInfo& info);
  void FillCoursewareList(int pageCount);
  void AddVideoPage(const BaseCoursewareInfo& info);
  void ConvertLocalPPT();

  // The page column.
  QFrame* frame_ = nullptr;
  QPushButton* btn_white_ = nullptr;
  QPushButton* btn_pic_ = nullptr;
  QPushButton* btn_kejian_ = nullptr;
  QPushButton* btn_add_ = nullptr;
  QVBoxLayout* layout_list_ = nullptr;
  // The board area.
  QVBoxLayout* layout_toolbar_ = nullptr;
  QWidget* wid_center_ = nullptr;
  QHBoxLayout* layout_center_ = nullptr;

  bool pen_connected_ = false;
  QLabel* red_dot_ = nullptr;
  QListWidget* white_list_ = nullptr;
  QListWidget* picture_list_ = nullptr;
  QListWidget* courseware_list_ = nullptr;
  QStackedLayout* list_stack_ = nullptr;
  QButtonGroup* tab_group_ = nullptr;
  int tab_index_ = kTabWhiteBoard;
  ClassCoursewareFirstMenuForm* board_add_menu_ = nullptr;
  PopupMenuAddForm* add_menu_ = nullptr;
  ClassPenMenuForm* pen_menu_ = nullptr;
  QString picture_folder_;
  ClassOnlineToolBarFormEx* tool_bar_ = nullptr;
  CoursewareBoards* boards_ = nullptr;
  // Runs on the GUI thread: the board is read while it is drawn there.
  QTimer* thumbnail_timer_ = nullptr;
  OnlineUnstartShadowForm* shadow_ = nullptr;
  QLabel* net_label_ = nullptr;
  int courseware_load_count_ = 0;
  // The loaded courseware's address; empty while none is loaded.
  std::string courseware_id_;
  std::unique_ptr<DelayTimer> h5_resume_;
  std::unique_ptr<DelayTimer> capture_delay_;
  // Whether the synchronised lesson was showing its HTML5 courseware.
  bool resume_h5_ = false;
};
