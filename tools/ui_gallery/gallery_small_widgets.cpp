/*
 * Builds one gallery page for each of several small widgets, with sample content and sizes set by
 * hand where the widget needs them. Each maker returns a parentless widget that the gallery
 * renders and then deletes. The tooltip is the exception in method: it is a shared instance, so
 * its page is a label holding a picture of it.
 */
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "gallery.h"
#include "ui_kit/case_tooltip_form_ex.h"
#include "ui_kit/common_blank_page.h"
#include "ui_kit/custom_star_form_ex.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/hover_label.h"
#include "ui_kit/u_slider.h"
#include "ui_kit/u_splash_screen.h"

namespace {

QWidget* MakeFlowLayout() {
  auto* host = new QWidget;
  host->setFixedWidth(260);
  host->setStyleSheet(
      "QWidget{background-color:#ffffff;} QLabel{background-color:#e8f1f8;"
      "color:#5596CA;border-radius:4px;padding:4px 8px;}");
  auto* flow = new FlowLayout(host, -1, -1, -1);
  flow->SetHorizontalSpacing(9);
  flow->SetVerticalSpacing(9);
  flow->setContentsMargins(11, 8, 8, 8);
  for (const char* tag : {"数学", "初二", "English", "一对一辅导", "物理竞赛", "Grammar", "作文"}) {
    flow->InsertWidget(-1, new QLabel(QString::fromUtf8(tag)));
  }
  // The height depends on how the tags wrap at the fixed width of 260, so it is asked for after
  // the tags, spacings and margins are set; an earlier call would measure an unfinished layout.
  host->setFixedHeight(flow->heightForWidth(260));
  return host;
}

QWidget* MakeBlankPage() {
  auto* page = new CommonBlankPage(u"暂无数据", u"刷新");
  page->SetButtonVisible(true);
  page->SetBackgroundColor(Qt::white);
  page->resize(480, 400);
  return page;
}

QWidget* MakeStars() {
  auto* host = new QWidget;
  // The id selector keeps the white background on the host; a bare QWidget rule would also apply
  // to the stars inside it.
  host->setStyleSheet("QWidget#star_host{background-color:#ffffff;}");
  host->setObjectName("star_host");
  auto* layout = new QVBoxLayout(host);
  // Covers both ends of the scale, a whole score and a half one.
  for (double score : {5.0, 4.5, 2.0, 0.0}) {
    auto* stars = new CustomStarFormEx(true);
    stars->SetScore(score);
    layout->addWidget(stars);
  }
  return host;
}

QWidget* MakeSlider() {
  auto* slider = new USlider;
  slider->setRange(0, 1000);
  // 250 in a range of 0 to 1000 puts the handle a quarter of the way along.
  slider->setValue(250);
  slider->resize(200, 24);
  return slider;
}

QWidget* MakeHoverLabel() {
  auto* label = new HoverLabel;
  label->setText(QString::fromUtf8("悬停查看详情"));
  label->setStyleSheet("background-color:#ffffff;color:#5596CA;padding:6px;");
  return label;
}

QWidget* MakeTooltip() {
  QString text = QString::fromUtf8(
      "学生需求：初二数学，希望每周两次课，重点讲解几何证明和函数图像。"
      "家长希望老师有耐心，能及时反馈学习情况。A very long line without breaks "
      "keeps going far past the tooltip's width limit.");
  // The process-wide tooltip lives until exit: shown here as a picture.
  CaseTooltipFormEx* tooltip = CaseTooltipFormEx::GetInstance();
  // The text goes in before show and grab, so that the picture is taken with this text and not an
  // earlier one.
  CaseTooltipFormEx::SetTipText(text);
  tooltip->show();
  auto* picture = new QLabel;
  picture->setStyleSheet("background-color:#eef2f6;padding:12px;");
  picture->setPixmap(tooltip->grab());
  // The shared tooltip is hidden again once its pixels are copied, so it does not stay open over
  // the pages that follow.
  tooltip->hide();
  return picture;
}

QWidget* MakeSplash() {
  QPixmap picture(320, 180);
  picture.fill(QColor("#5596CA"));
  QPainter painter(&picture);
  painter.setPen(Qt::white);
  painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8("维克萨乐"));
  // The painter is ended before the pixmap is handed on, as a pixmap should not be copied while a
  // painter is still active on it.
  painter.end();
  return new USplashScreen(picture);
}

const bool kFlow = RegisterGalleryPage("flow_layout", &MakeFlowLayout);
const bool kBlank = RegisterGalleryPage("blank_page", &MakeBlankPage);
const bool kStars = RegisterGalleryPage("star_rating", &MakeStars);
const bool kSlider = RegisterGalleryPage("slider", &MakeSlider);
const bool kHover = RegisterGalleryPage("hover_label", &MakeHoverLabel);
const bool kTooltip = RegisterGalleryPage("case_tooltip", &MakeTooltip);
const bool kSplash = RegisterGalleryPage("splash_screen", &MakeSplash);

}  // namespace
