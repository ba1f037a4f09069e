/*
 * Builds pages for the base window, the message boxes, the toast, the network notice and the
 * loading indicators. Most makers fill a new widget and hand it over to be rendered and deleted.
 * Those with moving parts first bring them to a fixed state, stepping or stopping animations by
 * hand, so that the picture does not depend on timing. The toast, being shared, is handed over as
 * a picture instead.
 */
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "gallery.h"
#include "ui_kit/base_window.h"
#include "ui_kit/custom_dynamic_widget.h"
#include "ui_kit/loading_page.h"
#include "ui_kit/msg_box.h"
#include "ui_kit/msg_confirm_box.h"
#include "ui_kit/net_outage_form_ex.h"
#include "ui_kit/rotating_flower.h"
#include "ui_kit/s_toast.h"

namespace {

// A plain top-level window on the base: its top band is where it is dragged.
class SampleWindow : public BaseWindow {
public:
  std::u16string GetWindowClassName() const override { return u"GallerySampleWindow"; }
  std::u16string GetWindowId() const override { return u"GallerySampleWindow"; }
  // Runs when MakeBaseWindow calls it, not from the constructor, so a SampleWindow without that
  // call stays unstyled and has no band.
  void InitWindow() override {
    setObjectName("gallery_window");
    // Id selectors keep the two backgrounds on the window and its band; the label on the band is
    // not touched by them.
    setStyleSheet(
        "QWidget#gallery_window{background:#ffffff;}"
        "QWidget#gallery_band{background:#5596CA;}");
    resize(360, 200);
    auto* band = new QWidget(this);
    band->setObjectName("gallery_band");
    band->setAttribute(Qt::WA_StyledBackground);
    // The band takes its height from the base class constant, but the 66 in the label below is
    // plain text and has to be changed by hand if the constant changes.
    band->setGeometry(0, 0, 360, kDragBandHeight);
    auto* title = new QLabel(QString::fromUtf8("窗口顶部 66 像素可拖动"), band);
    title->setStyleSheet("color:#ffffff;");
    title->move(20, 24);
  }
};

QWidget* MakeBaseWindow() {
  auto* window = new SampleWindow();
  window->InitWindow();
  return window;
}

QWidget* MakeMsgBox() {
  auto* box = new MsgBox();
  box->SetContent(QString::fromUtf8("提示"),
                  QString::fromUtf8("确定要删除这个课件吗？删除后不可恢复。"), QString(),
                  QString::fromUtf8("取消"), true);
  return box;
}

QWidget* MakeMsgBoxThreeButtons() {
  auto* box = new MsgBox();
  box->SetContentThreeButtons(
      QString::fromUtf8("提示"), QString::fromUtf8("课件尚未保存，是否保存后再退出？"),
      QString::fromUtf8("保存"), QString::fromUtf8("取消"), QString::fromUtf8("不保存"));
  return box;
}

// A title and a text far longer than the box: both end in an ellipsis.
QWidget* MakeMsgBoxLongText() {
  auto* box = new MsgBox();
  // The title comes to 5 * 12 = 60 characters and the text to 7 * 60 = 420.
  box->SetContent(QString::fromUtf8("很长的标题").repeated(12),
                  QString::fromUtf8("很长的说明文字").repeated(60), QString(), QString(), true);
  return box;
}

QWidget* MakeHeadlineMsgBoxLongTexts() {
  auto* box = new MsgBox();
  // The 20-character sentence repeated 8 times makes 160 characters of text, and the headline has
  // 6 * 10 = 60, both in a box asked to be 420 by 220.
  box->SetHeadlineContent(QSize(420, 220), QString::fromUtf8("提示"),
                          QString::fromUtf8("课程已经结束，请在课后及时填写课堂反馈。").repeated(8),
                          QString(), QString::fromUtf8("取消"),
                          QString::fromUtf8("很长的标题行").repeated(10));
  return box;
}

QWidget* MakeAlertMsgBox() {
  auto* box = new MsgBox();
  box->SetAlertContent(QSize(420, 200), QString::fromUtf8("提示"),
                       QString::fromUtf8("请检查网络连接后重试。"), QString(),
                       QString::fromUtf8("取消"), QString(), QString::fromUtf8("网络异常"));
  return box;
}

QWidget* MakeMsgConfirmBox() {
  auto* box = new MsgConfirmBox();
  box->SetContent(QString::fromUtf8("提示"), QString::fromUtf8("确认退出登录吗？"),
                  QString::fromUtf8("确定"), QString::fromUtf8("取消"));
  return box;
}

QWidget* MakeMsgConfirmBoxLongTexts() {
  auto* box = new MsgConfirmBox();
  // The title has 5 * 8 = 40 characters and the text 20 * 6 = 120, while the two button texts stay
  // the same as on the short page.
  box->SetContent(QString::fromUtf8("很长的标题").repeated(8),
                  QString::fromUtf8("确认退出登录吗？退出后需要重新输入密码。").repeated(6),
                  QString::fromUtf8("确定"), QString::fromUtf8("取消"));
  return box;
}

// The toast is the process's one instance and must outlive the page, so the
// page is a picture of it.
QWidget* MakeToast() {
  SToast* toast = SToast::GetInstance();
  toast->setMessageVDuration(QString::fromUtf8("保存成功，课件已上传到云端，可在课件库中查看"),
                             3000);
  // The fade and the display timer are stopped before events are processed; otherwise the toast
  // could be caught half transparent or disappear before the grab.
  toast->OpacityAnimation().stop();
  toast->DisplayTimer().stop();
  QApplication::processEvents();
  auto* picture = new QLabel();
  picture->setPixmap(toast->grab());
  // Hidden after the grab, so the shared toast does not stay open while other pages are rendered.
  toast->hide();
  return picture;
}

QWidget* MakeNetOutage() {
  return new NetOutageFormEx(nullptr,
                             QString::fromUtf8("网络已断开，请检查网络设置").toStdU16String());
}

QWidget* MakeLoadingPage() {
  auto* owner = new QWidget();
  owner->setObjectName("gallery_loading_owner");
  owner->setStyleSheet("QWidget#gallery_loading_owner{background:#e9edf1;}");
  owner->resize(400, 300);
  // The loading page is a child of the owner, so deleting the returned owner frees it too.
  auto* page = new LoadingPage(owner);
  page->SetLoadingText(u"正在加载", QString());
  page->ShowLoading(true, 400, 300, 0);
  // Four steps by hand move the animation on from its start to a known frame. Stop then keeps it
  // there: the render processes events, and a timer still running could move it further.
  for (int i = 0; i < 4; ++i) {
    page->Animation()->SlotUpdateClockwise();
  }
  page->Animation()->Stop();
  return owner;
}

// Every frame of the overlay's sprite in a row, and three turning flowers.
QWidget* MakeBusyIndicators() {
  auto* host = new QWidget();
  host->setObjectName("gallery_busy");
  host->setStyleSheet("QWidget#gallery_busy{background:#ffffff;}");
  auto* column = new QVBoxLayout(host);
  auto* frames = new QHBoxLayout();
  // The widget at position n is stepped n + 1 times: the first gets one step, the second two, and
  // so on, which puts a different frame in each place.
  for (int frame = 0; frame < LoadingPage::kSpriteFrames; ++frame) {
    auto* widget = new CustomDynamicWidget(host);
    widget->SetFrames(QPixmap(LoadingPage::kSpritePath), LoadingPage::kSpriteFrames, 20);
    for (int i = 0; i <= frame; ++i) {
      widget->SlotUpdateClockwise();
    }
    frames->addWidget(widget);
  }
  column->addLayout(frames);
  auto* flowers = new QHBoxLayout();
  for (int i = 0; i < 3; ++i) {
    auto* flower = new RotatingFlower(host);
    flower->setFixedSize(15, 14);
    flowers->addWidget(flower);
  }
  // The stretch takes up the rest of the row and keeps the small flowers together at its start.
  flowers->addStretch();
  column->addLayout(flowers);
  return host;
}

// Each call returns true, so the whole chain is evaluated. A new page can be added anywhere in it,
// since the render order comes from the names and not from this list.
const bool kRegistered =
    RegisterGalleryPage("base_window", &MakeBaseWindow) &&
    RegisterGalleryPage("msg_box", &MakeMsgBox) &&
    RegisterGalleryPage("msg_box_three_buttons", &MakeMsgBoxThreeButtons) &&
    RegisterGalleryPage("msg_box_long_text", &MakeMsgBoxLongText) &&
    RegisterGalleryPage("msg_box_headline_long_texts", &MakeHeadlineMsgBoxLongTexts) &&
    RegisterGalleryPage("msg_box_alert", &MakeAlertMsgBox) &&
    RegisterGalleryPage("msg_confirm_box", &MakeMsgConfirmBox) &&
    RegisterGalleryPage("msg_confirm_box_long_texts", &MakeMsgConfirmBoxLongTexts) &&
    RegisterGalleryPage("toast", &MakeToast) && RegisterGalleryPage("net_outage", &MakeNetOutage) &&
    RegisterGalleryPage("loading_page", &MakeLoadingPage) &&
    RegisterGalleryPage("busy_indicators", &MakeBusyIndicators);

}  // namespace
