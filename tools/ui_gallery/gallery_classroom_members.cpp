#include <QPushButton>

#include "classroom/classroom_member_manager.h"
#include "classroom/ui/members/class_student_item_form_ex.h"
#include "classroom/ui/members/classroom_member_form_ex.h"
#include "classroom/ui/members/list_of_classroom_camera.h"
#include "classroom/ui/members/right_button_menu_form_ex.h"
#include "gallery.h"

namespace {

// A class of its own for the pages, so that the program's member model stays empty.
ClassroomMemberManager* GalleryClass() {
  static ClassroomMemberManager model;
  static const bool kFilled = [] {
    const char16_t* names[] = {u"林小雨", u"周子航", u"陈思涵", u"王浩然", u"李欣怡", u"张一鸣"};
    std::vector<ClassMemberInfo> members;
    for (int i = 0; i < 6; ++i) {
      ClassMemberInfo member;
      member.accountId = "s_gallery_" + std::to_string(i);
      member.userId = std::to_string(2001 + i);
      member.nickName = names[i];
      member.gender = i % 2 == 0 ? "female" : "male";
      members.push_back(member);
    }
    model.SetMaxMemberCount(30);
    model.AddMembers(members);
    for (int i : {1, 3, 4}) {
      model.SetVideoStatus(std::to_string(2001 + i), ClassroomMemberManager::kInviting,
                           ClassroomMemberManager::kTeacherSide, false);
      model.SetVideoStatus(std::to_string(2001 + i), ClassroomMemberManager::kVideoOn,
                           ClassroomMemberManager::kStudentReport, false);
    }
    return true;
  }();
  (void)kFilled;
  return &model;
}

// The strip under the board: six students of twelve places, one speaking, one
// with a raised hand, three with their video open.
QWidget* MakeClassroomMemberList() {
  ClassroomMemberManager* model = GalleryClass();
  auto* list = new ClassroomMemberFormEx(model, ClassroomMemberListPorts());
  for (int i = 0; i < 12; ++i) {
    list->AddStudentRow(ClassMemberInfo());
  }
  std::vector<ClassMemberInfo> present;
  for (const auto& [accid, member] : model->GetMembers()) {
    present.push_back(member);
  }
  list->SlotMemberEnter(present);
  list->OnSpeakCommand(present[0].accountId, 1, 0);
  list->OnSpeakCommand(present[2].accountId, 0, 1);
  list->resize(1000, 80);
  return list;
}

const bool kMemberList = RegisterGalleryPage("classroom_member_list", &MakeClassroomMemberList);

// A student's menu while the student raised a hand and the video is open.
QWidget* MakeClassroomMemberMenu() {
  auto* menu = new RightButtonMenuFormEx;
  menu->SetSpeakState(ClassroomMemberManager::kHandRaised);
  menu->SetVideoButton(ClassroomMemberManager::kVideoOn);
  return menu;
}

const bool kMemberMenu = RegisterGalleryPage("classroom_member_menu", &MakeClassroomMemberMenu);

// The camera chooser with three of six students chosen.
QWidget* MakeClassroomCameraChooser() {
  auto* chooser = new ListOfClassroomCamera(GalleryClass(), ClassroomMemberListPorts());
  chooser->InitWindow();
  return chooser;
}

const bool kCameraChooser =
    RegisterGalleryPage("classroom_camera_chooser", &MakeClassroomCameraChooser);

}  // namespace
