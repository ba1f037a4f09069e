/*
 * Builds three gallery pages around writing a message: the input box with mixed content, the same
 * box in its recording look, and the reminder template form. The pages drive the form's own slots
 * instead of painting a copy of it, and each maker returns a raw pointer for the gallery to show.
 * On the first page the session is set before any content goes in.
 */
#include <QLabel>
#include <QPalette>
#include <QPainter>
#include <QTextEdit>
#include <QVBoxLayout>

#include "gallery.h"
#include "im/ui/input/sending_form.h"
#include "im/ui/input/tip_template_form.h"

namespace {

// A picture such as a teacher pastes: a worksheet with a few lines on it.
QPixmap Worksheet() {
  QPixmap picture(640, 360);
  picture.fill(QColor("#fdf6e3"));
  QPainter painter(&picture);
  painter.setPen(QPen(QColor("#5596CA"), 6));
  // Draws five lines, at y = 60, 120, 180, 240 and 300; 360 is the picture's height and is left
  // out.
  for (int y = 60; y < 360; y += 60) {
    painter.drawLine(40, y, 600, y);
  }
  return picture;
}

QWidget* MakeInputBox() {
  auto* box = new SendingForm();
  box->resize(725, 200);
  box->SetSessionInfo("gallery_student", 0);
  // Relies on the form having a QTextEdit child; if there were several, findChild would return
  // just one of them.
  auto* editor = box->findChild<QTextEdit*>();
  editor->insertPlainText(QString::fromUtf8("这道题的第二步再看一下 "));
  box->SlotClickEmoji(u"[微笑]", "res/emoji/weixiao.png");
  box->SlotMixRichText(Worksheet());
  return box;
}

// The box over a chat area while the voice button is held: the third frame.
QWidget* MakeRecording() {
  auto* area = new QWidget();
  area->resize(725, 380);
  QPalette palette = area->palette();
  palette.setColor(QPalette::Window, QColor("#f5f5f5"));
  area->setPalette(palette);
  area->setAutoFillBackground(true);
  auto* box = new SendingForm(area);
  // Puts the box at the bottom of the area: 180 + 200 = 380.
  box->setGeometry(0, 180, 725, 200);
  // This poster discards the closures it is given, so none of them can advance the animation later
  // and the page stays on the frame reached by the loop below.
  box->SetRepeatedPoster([](const nbase::WeakCallback<StdClosure>&, int64_t) {});
  box->RecordingLabel()->show();
  box->RecordingLabel()->raise();
  for (int frame = 0; frame < 3; ++frame) {
    box->SlotPlayAnimation();
  }
  return area;
}

QWidget* MakeReminderTemplate() { return new TipTemplateForm("gallery_student"); }

const bool kInput = RegisterGalleryPage("im_input_box", &MakeInputBox);
const bool kRecording = RegisterGalleryPage("im_input_recording", &MakeRecording);
const bool kReminder = RegisterGalleryPage("im_reminder_template", &MakeReminderTemplate);

}  // namespace
