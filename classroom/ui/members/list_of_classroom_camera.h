/*
 * Declares the camera chooser, a window of two lists driven by the member model and the teacher's
 * clicks. The public methods change the lists, the slots translate row, button and model signals
 * into calls to them, and the signals carry model callbacks over to the window's thread. The
 * accessors expose the rows and widgets for reading the current state.
 */
#pragma once

#include <string>
#include <vector>

#include "classroom/ui/members/classroom_member_list_ports.h"
#include "foundation/records/class_member_info.h"
#include "foundation/scoped_removers.h"
#include "platform/nbase/weak_callback.h"
#include "ui_kit/base_window.h"

class ClassroomMemberManager;
class QLabel;
class QPushButton;
class QVBoxLayout;
class StuCameraItem;

// The camera chooser: every student on the left, the students whose video is
// to be open on the right (at most eight); its button opens those videos.
class ListOfClassroomCamera : public BaseWindow, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Limits the right list in SelectStudent and is the second number in the count label.
  static constexpr int kMaxVideos = 8;
  // Serves as both class name and window id, so a lookup with this one string finds the open
  // chooser.
  static constexpr char16_t kClassName[] = u"ListOfClassroomCamera";

  explicit ListOfClassroomCamera(QWidget* parent = nullptr);
  ListOfClassroomCamera(ClassroomMemberManager* model, ClassroomMemberListPorts ports,
                        QWidget* parent = nullptr);
  ~ListOfClassroomCamera() override;

  std::u16string GetWindowClassName() const override { return kClassName; }
  std::u16string GetWindowId() const override { return kClassName; }
  // Must run before the methods below, which use the layouts and the label it creates.
  void InitWindow() override;

  void LoadMembers();
  void AddMemberItem(const ClassMemberInfo& member);
  void AddSelectedItem(const ClassMemberInfo& member);
  void SelectStudent(const ClassMemberInfo& member);
  void DeselectStudent(const ClassMemberInfo& member);
  void RemoveLeftMember(const ClassMemberInfo& member);
  void UpdateSelectedCount();
  void ShowVideoLimitTip();

  // Rows of the two lists, in layout order (rows waiting for deletion left out).
  std::vector<StuCameraItem*> AllRows() const;
  std::vector<StuCameraItem*> SelectedRows() const;
  QLabel* SelectedCountLabel() const { return lb_num_sel_; }
  QPushButton* OpenButton() const { return btn_open_; }

signals:
  void SignalMemberEnter(const std::vector<ClassMemberInfo>& members);
  void SignalMemberLeave(const ClassMemberInfo& member);
  void SignalMemberStatusChanged(const ClassMemberInfo& member);

public slots:
  void SlotClose();
  void SlotOpen();
  void SlotSelectStu();
  void SlotRemoveStu();
  void SlotMemberEnter(const std::vector<ClassMemberInfo>& members);
  void SlotMemberLeave(const ClassMemberInfo& member);
  void SlotMemberStatusChanged(const ClassMemberInfo& member);

private:
  void BuildForm();
  StuCameraItem* NewRow(const ClassMemberInfo& member, int kind);

  ClassroomMemberManager* model_;
  // Only the two video hooks are used here; the speaking hooks belong to the member strip.
  ClassroomMemberListPorts ports_;
  QLabel* lb_title_ = nullptr;
  QPushButton* btn_close_ = nullptr;
  QLabel* lb_num_sel_ = nullptr;
  QPushButton* btn_open_ = nullptr;
  // Hold nothing but student rows; the stretch and the count label sit in the layouts around them.
  QVBoxLayout* all_layout_ = nullptr;
  QVBoxLayout* selected_layout_ = nullptr;
  // Collects what the model's registrations return and lives as long as the window.
  ScopedRemovers removers_;
};
