#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>

#include "foundation/literal_text.h"
#include "gallery.h"
#include "lesson/window/ui/class_function_box.h"

namespace {

// The box the teacher gets when the student stayed away.
QWidget* MakePeerLostBox() {
  auto* box = new ClassFunctionBox;
  box->SetTipText(GetLiteralTextW("students_disconnected_course_over"));
  box->SetButtonText(GetLiteralTextW("ok"));
  return box;
}

// The countdown over a stretch of white board, as the lesson window shows it.
QWidget* MakeCountdown() {
  auto* board = new QWidget;
  QPalette palette = board->palette();
  palette.setColor(QPalette::Window, Qt::white);
  board->setPalette(palette);
  board->setAutoFillBackground(true);
  board->resize(420, 80);
  auto* layout = new QVBoxLayout(board);
  for (const char* key : {"self_net_unstable", "peer_net_unstable"}) {
    auto* label = new QLabel(GetLiteralText(key) + "42" + GetLiteralText("second_with_brack"));
    label->setObjectName("lb_text_353");
    label->setFixedWidth(296);
    layout->addWidget(label);
  }
  return board;
}

const bool kPeerLost = RegisterGalleryPage("lesson_link_lost_peer_box", &MakePeerLostBox);
const bool kCountdown = RegisterGalleryPage("lesson_link_countdown", &MakeCountdown);

}  // namespace
