/*
 * Builds the multi-video grid and the magnified video window with painted pictures in place of
 * camera frames. The grid page fills the shared ClassroomMemberManager, opens the window and then
 * moves students through their video states, so the window follows the model. The pictures go onto
 * the labels last, at the labels' own size.
 */
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include "classroom/classroom_member_manager.h"
#include "classroom/ui/video/magnify_video_form.h"
#include "classroom/ui/video/multi_video_form.h"
#include "classroom/ui/video/multi_video_item.h"
#include "classroom/ui/video/remote_video_label.h"
#include "gallery.h"

namespace {

struct GalleryStudent {
  const char* user_id;
  const char16_t* name;
  // Used twice: copied into the member, then sent through SetStuStatus once the window is open.
  int speak_state;
};

// The loops below count to 5 by hand, so a change in the number of entries must be made there too.
const GalleryStudent kGalleryStudents[] = {
    {"2001", u"林小雨", ClassroomMemberManager::kMaySpeak},
    {"2002", u"周子航", ClassroomMemberManager::kHandRaised},
    {"2003", u"陈思彤", ClassroomMemberManager::kSilent},
    {"2004", u"王浩然", ClassroomMemberManager::kSilent},
    {"2005", u"赵一诺", ClassroomMemberManager::kSilent},
};

// A stand-in for a student's camera picture: a lit room behind a figure.
QPixmap GalleryCameraPicture(const QSize& size, int hue) {
  // A new image holds undefined pixels; the gradient fill below covers all of them.
  QImage picture(size, QImage::Format_RGB32);
  QPainter painter(&picture);
  QLinearGradient light(0, 0, size.width(), size.height());
  light.setColorAt(0, QColor::fromHsv(hue, 60, 235));
  light.setColorAt(1, QColor::fromHsv(hue, 90, 150));
  painter.fillRect(picture.rect(), light);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromHsv(hue, 40, 90));
  // Everything scales with the height. At 320 by 240, head is 60: the circle spans y 60 to 120,
  // and the body is 120 wide, starts at y 130 and runs off the lower edge, where it is clipped.
  const int head = size.height() / 4;
  const QPoint centre(size.width() / 2, size.height() / 2);
  painter.drawEllipse(centre + QPoint(0, -head / 2), head / 2, head / 2);
  painter.drawRoundedRect(centre.x() - head, centre.y() + head / 6, head * 2, size.height(), head / 2,
                          head / 2);
  return QPixmap::fromImage(picture);
}

ClassMemberInfo GalleryMember(const GalleryStudent& student, int index) {
  ClassMemberInfo member;
  // Two ids per student: "s_2001" is the account, "2001" the user.
  member.accountId = std::string("s_") + student.user_id;
  member.userId = student.user_id;
  member.nickName = student.name;
  member.speakState = student.speak_state;
  member.agoraUid = 3000u + static_cast<uint32_t>(index);
  member.exchangeVersion = MultiVideoItem::kFirstVideoVersion;
  return member;
}

// Five students in the class: three on camera, one with the camera off and one
// being invited.
QWidget* MakeClassroomVideoGrid() {
  ClassroomMemberManager* members = ClassroomMemberManager::GetInstance();
  // The model is shared by the whole process, so members left by earlier use are cleared first.
  members->Reset();
  members->SetMaxMemberCount(30);
  std::vector<ClassMemberInfo> list;
  for (int index = 0; index < 5; ++index) {
    list.push_back(GalleryMember(kGalleryStudents[index], index));
  }
  members->AddMembers(list);
  MultiVideoForm* window = MultiVideoForm::ShowVideoWindow(false);
  // All five are invited first; the fifth gets no further step and stays in that state.
  for (const ClassMemberInfo& member : list) {
    members->SetVideoStatus(member.userId, ClassroomMemberManager::kInviting,
                            ClassroomMemberManager::kTeacherSide, false);
  }
  // Four go on camera, and the fourth is then closed, which leaves three on, one closed and one
  // inviting.
  for (int index = 0; index < 4; ++index) {
    members->SetVideoStatus(list[index].userId, ClassroomMemberManager::kVideoOn,
                            ClassroomMemberManager::kTeacherSide, false);
  }
  members->SetVideoStatus(list[3].userId, ClassroomMemberManager::kVideoClosed,
                          ClassroomMemberManager::kStudentReport, false);
  for (int index = 0; index < 5; ++index) {
    // This call takes the account id, while SetVideoStatus above takes the user id.
    members->SetStuStatus(list[index].accountId, kGalleryStudents[index].speak_state);
  }
  window->SlotStopLoading();
  const QList<MultiVideoItem*> cells = window->Cells();
  // Relies on the first three cells belonging to the three students on camera, and on at least
  // that many cells existing.
  for (int index = 0; index < 3; ++index) {
    RemoteVideoLabel* label = cells[index]->VideoLabel();
    // Hues are 30, 100 and 170, so the three pictures are easy to tell apart.
    label->setPixmap(GalleryCameraPicture(label->size(), 30 + index * 70));
  }
  // The gallery deletes the window after saving it; deletion on close would make that a second
  // delete.
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  return window;
}

const bool kVideoGrid = RegisterGalleryPage("classroom_video_grid", &MakeClassroomVideoGrid);

QWidget* MakeClassroomMagnifyVideo() {
  auto* window = new MagnifyVideoForm;
  window->Create();
  window->ShowMember(GalleryMember(kGalleryStudents[1], 1));
  RemoteVideoLabel* label = window->VideoLabel();
  // Hue 100 is also what this student, index 1, has in the grid: 30 + 1 * 70.
  label->setPixmap(GalleryCameraPicture(label->size(), 100));
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  return window;
}

const bool kMagnifyVideo = RegisterGalleryPage("classroom_magnify_video", &MakeClassroomMagnifyVideo);

}  // namespace
