/*
 * Shows the service agreement, the portrait crop tools and the splash screen. SamplePortraitFile
 * paints a picture into the scratch folder, and both crop pages load it through its path; each
 * call rewrites the same file. Windows that have a Create method are created before their inner
 * widgets are used.
 */
#include <QLabel>
#include <QPainter>
#include <QRadialGradient>

#include "gallery.h"
#include "shell/agreement/service_agreement_form_ex.h"
#include "shell/head_portrait/capture_image_form_ex.h"
#include "shell/head_portrait/edit_head_portrait_form_ex.h"
#include "shell/startup/start_up_window.h"

namespace {

// A portrait-like picture large enough for the crop area to accept.
QString SamplePortraitFile() {
  QImage image(640, 480, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient sky(0, 0, 0, 480);
  sky.setColorAt(0, QColor("#8fc6ef"));
  sky.setColorAt(1, QColor("#f3e0b5"));
  painter.fillRect(image.rect(), sky);
  // The gradient ends at radius 130 while the ellipse is 140 high from its centre, so the
  // outermost strip simply keeps the last colour.
  QRadialGradient face(QPointF(320, 220), 130);
  face.setColorAt(0, QColor("#f6c9a0"));
  face.setColorAt(1, QColor("#d9926a"));
  painter.setBrush(face);
  painter.setPen(Qt::NoPen);
  painter.drawEllipse(QPointF(320, 220), 120, 140);
  // Painting has to be finished before the image is saved.
  painter.end();
  const QString path = GalleryScratchPath("vexa_gallery_portrait.png");
  image.save(path);
  return path;
}

QWidget* MakeServiceAgreement() {
  auto* window = new ServiceAgreementFormEx(QString::fromUtf8("服务协议").toStdU16String(), "");
  window->Create();
  window->ContentLabel()->setText(QString::fromUtf8(
      "<h3>教师服务协议</h3><p>一、本协议是教师与平台之间关于使用在线辅导服务的约定。</p>"
      "<p>二、教师应按时上课，遵守课堂规则，保护学生的个人信息。</p>"
      "<p>三、课酬按月结算，详见账单页面。</p>"));
  return window;
}

QWidget* MakeCaptureArea() {
  auto* area = new CaptureImageFormEx();
  // The sample is 640 by 480, larger than the 224 by 224 passed here in both directions.
  area->SelectImage(SamplePortraitFile(), 224, 224);
  return area;
}

QWidget* MakeHeadPortraitEditor() {
  auto* editor = new EditHeadPortraitFormEx({});
  editor->Create();
  editor->CaptureArea()->SelectImage(SamplePortraitFile(), 224, 224);
  return editor;
}

QWidget* MakeSplash() {
  // The path is relative to the working directory. If the picture cannot be loaded, QPixmap is
  // null and no error is raised.
  return new StartUpWindow(QPixmap(QStringLiteral("res/images/image_common/splash.png")));
}

const bool kAgreement = RegisterGalleryPage("shell_service_agreement", &MakeServiceAgreement);
const bool kCapture = RegisterGalleryPage("shell_capture_image", &MakeCaptureArea);
const bool kEditor = RegisterGalleryPage("shell_edit_head_portrait", &MakeHeadPortraitEditor);
const bool kSplash = RegisterGalleryPage("shell_splash", &MakeSplash);

}  // namespace
