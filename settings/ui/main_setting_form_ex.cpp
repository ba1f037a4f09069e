/*
 * Builds the scrolling settings page from four panels, for devices, network lines, cache and
 * about, and ties the cache controls to the stored settings. BuildForm makes the frames,
 * BuildPanels fills them, and FillCacheSettings then shows the stored period and size. From there
 * the slots write the user's changes straight back. The device tests wait for ResetDeviceTabs and
 * are ended by StopDeviceTests.
 */
#include "settings/ui/main_setting_form_ex.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "foundation/cache_cleaner.h"
#include "foundation/cache_settings.h"
#include "foundation/literal_text.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "settings/base_device_detect.h"
#include "settings/ui/about_form_ex.h"
#include "settings/ui/channel_line_widget.h"
#include "settings/ui/main_device_setting_form_ex.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/style_refresh.h"
#include "ui_kit/u_slider.h"
#include "ui_kit/widget_factory.h"

namespace {

// The cleaning periods' texts, in the order of their days.
constexpr const char* kSettingPeriodTexts[] = {"1天", "3天", "7天", "30天", "退出即清理", "不清理"};

constexpr int kNetPanelBaseHeight = 100;
constexpr int kDevicePanelHeight = 374;
constexpr int kAboutPanelHeight = 264;
constexpr int kCachePanelHeight = 184;
const QColor kDeviceOutline(220, 220, 220);

}  // namespace

MainSettingFormEx::MainSettingFormEx(QWidget* parent) : QWidget(parent) {
  // The order is fixed: BuildForm makes the panels that BuildPanels fills, and BuildPanels makes
  // the slider and the line widget that the calls after it use.
  BuildForm();
  CacheCleaner::GetInstance().Initialize();
  BuildPanels();
  FillCacheSettings();
  line_widget_->RequestLines();
  btn_clear_cache_->setFixedSize(85, 30);
  btn_clear_cache_->setCursor(Qt::PointingHandCursor);
  connect(btn_clear_cache_, &QPushButton::clicked, this,
          &MainSettingFormEx::SlotBtnClearCacheClicked);
}

void MainSettingFormEx::BuildForm() {
  resize(682, 584);
  auto* page_layout = new QVBoxLayout(this);
  page_layout->setContentsMargins(0, 0, 0, 0);
  caseraea_ = new QScrollArea(this);
  caseraea_->setObjectName("caseraea");
  caseraea_->setFrameShape(QFrame::NoFrame);
  caseraea_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  caseraea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  caseraea_->setWidgetResizable(true);
  caseraea_->setAlignment(Qt::AlignCenter);
  caseraea_->setContextMenuPolicy(Qt::NoContextMenu);
  // Has no parent yet; setWidget hands it to the scroll area, which then owns it.
  contents_ = new QWidget();
  contents_->setObjectName("scrollAreaWidgetContents");
  layout_widgets_ = new QGridLayout(contents_);
  layout_widgets_->setHorizontalSpacing(12);
  layout_widgets_->setVerticalSpacing(16);
  caseraea_->setWidget(contents_);
  page_layout->addWidget(caseraea_);
  SetObjectNameAndRefresh(caseraea_->verticalScrollBar(), "main_bar");

  wid_device_ = AddPanel(0, QObject::tr("MAIN_SETTING_LB_TITLE_DEVICE"), &layout_device_, 2, 10);
  wid_net_select_ =
      AddPanel(1, QString::fromUtf8("网络设置"), &layout_net_select_, 2, 11);
  wid_data_cache_ = BuildCachePanel();
  wid_about_ = AddPanel(3, QObject::tr("MAIN_SETTING_LB_TITLE_ABOUT"), &layout_about_, 2, 10);
}

// One panel of the column: its title on the left, its content on the right.
QWidget* MainSettingFormEx::AddPanel(int row, const QString& title, QVBoxLayout** content,
                                     int title_stretch, int content_stretch) {
  auto* panel = new QWidget(contents_);
  panel->setObjectName("wid_1");
  panel->setAutoFillBackground(true);
  auto* columns = new QHBoxLayout(panel);
  auto* title_column = new QVBoxLayout();
  QLabel* label = MakeLabel("lb_text_22", panel, QSize(), title);
  title_column->addWidget(label, 0, Qt::AlignTop);
  title_column->addStretch();
  *content = new QVBoxLayout();
  // The stretch factors share out the width: 2 and 10 give the title about a sixth of it.
  columns->addLayout(title_column, title_stretch);
  columns->addLayout(*content, content_stretch);
  layout_widgets_->addWidget(panel, row, 0);
  return panel;
}

QWidget* MainSettingFormEx::BuildCachePanel() {
  QVBoxLayout* rows = nullptr;
  QWidget* panel = AddPanel(2, GetLiteralText("cache_setting"), &rows, 2, 11);

  cache_maximum_row_ = new QHBoxLayout();
  cache_maximum_row_->addWidget(
      MakeLabel("lb_text_4", panel, QSize(), QString::fromUtf8("缓存最大占用：")));
  lb_cache_maximum_ = MakeLabel("lb_text_103", panel, QSize(), QStringLiteral("0"));
  cache_maximum_row_->addWidget(lb_cache_maximum_);
  cache_maximum_row_->addStretch();
  rows->addLayout(cache_maximum_row_);

  auto* period_row = new QHBoxLayout();
  period_row->setSpacing(10);
  period_row->addWidget(
      MakeLabel("lb_text_4", panel, QSize(), QString::fromUtf8("定期清理缓存：")));
  period_buttons_ = new QButtonGroup(this);
  period_buttons_->setExclusive(true);
  int id = 0;
  for (const char* text : kSettingPeriodTexts) {
    auto* button = new QRadioButton(QString::fromUtf8(text), panel);
    button->setObjectName("rbtn_1");
    period_row->addWidget(button);
    // Ids count from 0 in the order of the texts and serve as indexes into kCleaningDays, so both
    // lists must keep the same order and length.
    period_buttons_->addButton(button, id++);
  }
  period_row->addStretch();
  rows->addLayout(period_row);

  auto* clear_row = new QHBoxLayout();
  btn_clear_cache_ = MakeButton("btn_21", panel, QSize(), GetLiteralText("clear_cache"));
  clear_row->addWidget(btn_clear_cache_);
  clear_row->addStretch();
  rows->addLayout(clear_row);
  return panel;
}

void MainSettingFormEx::BuildPanels() {
  wid_net_select_->setFixedHeight(kNetPanelBaseHeight);
  // The line widget reports the height its rows need, so a report of 120 sets the panel to 220.
  // The weak wrapper keeps a late report from touching a page already destroyed.
  line_widget_ = new ChannelLineWidget(
      ToWeakCallback([this](int height) {
        wid_net_select_->setFixedHeight(height + kNetPanelBaseHeight);
      }),
      nullptr);
  // Inserting also gives the widget its parent, which was null at construction.
  layout_net_select_->insertWidget(0, line_widget_);

  device_panel_ = new MainDeviceSettingFormEx(wid_device_, kDetectSettingsPage, kDetectAgora);
  layout_device_->addWidget(device_panel_);
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), wid_device_);
  wid_device_->setFixedHeight(kDevicePanelHeight);

  about_ = new AboutFormEx(wid_about_);
  layout_about_->addWidget(about_);
  wid_about_->setFixedHeight(kAboutPanelHeight);

  slider_ = new USlider(this);
  // Position 1 lies between the caption and the size label that BuildCachePanel added.
  cache_maximum_row_->insertWidget(1, slider_);
  slider_->setFixedWidth(285);
  slider_->setObjectName("slider_setting_cache");

  for (QWidget* panel : {wid_about_, wid_data_cache_, wid_net_select_}) {
    ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), panel);
  }
  wid_data_cache_->setFixedHeight(kCachePanelHeight);
}

void MainSettingFormEx::FillCacheSettings() {
  // idClicked answers the user's clicks and not setChecked, so showing the stored period below
  // doesn't write it back.
  connect(period_buttons_, &QButtonGroup::idClicked, this,
          &MainSettingFormEx::SlotRadioButtonSelected);
  // A stored number of days that is not in kCleaningDays leaves all the buttons unchecked.
  const int days = GetCacheCleaningFrequency();
  for (int id = 0; id < static_cast<int>(std::size(kCleaningDays)); ++id) {
    if (kCleaningDays[id] == days) {
      period_buttons_->button(id)->setChecked(true);
      break;
    }
  }
  // The range must come before the value, as a slider cuts a value to its range and Qt's default
  // ends at 99.
  slider_->setMaximum(kSliderMaximum);
  connect(slider_, &QSlider::valueChanged, this, &MainSettingFormEx::SlotCacheSliderValueChanged);
  // Runs the slot at once: opening the page stores the size in slider steps.
  slider_->setValue(static_cast<int>(GetCacheMaximumSize() * kSliderMaximum / kFullScaleGigabytes));
}

void MainSettingFormEx::ResetDeviceTabs() {
  // The detector begins first, since ResetTabs starts the microphone test at once.
  device_panel_->BeginDetect();
  device_panel_->ResetTabs();
}

void MainSettingFormEx::StopDeviceTests() { device_panel_->StopAll(); }

void MainSettingFormEx::SetBackgroundStyle(const QString& object_name) {
  SetObjectNameAndRefresh(contents_, object_name);
}

void MainSettingFormEx::SlotRadioButtonSelected(int id) {
  QAbstractButton* button = period_buttons_->button(id);
  // An id the group doesn't know gives a null button and is dropped before it can index
  // kCleaningDays.
  if (button != nullptr && button->isChecked()) {
    SetCacheCleaningFrequency(kCleaningDays[id]);
  }
}

void MainSettingFormEx::SlotCacheSliderValueChanged(int value) {
  if (value < kSliderMinimum) {
    // setValue raises valueChanged again, so this slot runs a second time with the minimum, and
    // that inner call updates the label and the stored size. Without the return, the too-small
    // size would then be stored over it.
    slider_->setValue(kSliderMinimum);
    return;
  }
  // The reverse of the conversion in FillCacheSettings: a slider at kSliderMaximum means
  // kFullScaleGigabytes.
  const double size = value * kFullScaleGigabytes / kSliderMaximum;
  lb_cache_maximum_->setText(QString::number(size, 'g', 6) + QStringLiteral("/6G"));
  SetCacheMaximumSize(size);
}

// Nothing is deleted now: the cleaning becomes due and happens at exit.
void MainSettingFormEx::SlotBtnClearCacheClicked() {
  auto* form = new ConfirmationPopUpForm(nullptr);
  form->SetTitle(GetLiteralTextW("clear_cache"));
  form->SetContent(CacheCleaner::GetInstance().CleaningNotice());
  form->ShowTextPage();
  form->HideHeadline();
  // The date is written when the right button is pressed, and not if this page is gone by then.
  form->SetRightButtonCallback(
      ToWeakCallback([] { SetCacheCleaningDate(CacheCleaningNow()); }));
  form->show();
}

// A soft grey rim around the device panel, fading outwards.
void MainSettingFormEx::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  // The panel sits deeper, inside the scroll area, so its place is converted to this widget's
  // coordinates and follows the scrolling.
  const QRect panel(wid_device_->mapTo(this, QPoint(0, 0)), wid_device_->size());
  for (int k = 0; k < 10; ++k) {
    // Steps 0 to 3 get alpha 255, 170, 132 and 104; step 8 gives 5 and step 9 would give -10, so
    // the loop ends after nine outlines.
    const int alpha = k == 0 ? 255 : static_cast<int>(260 - 90 * std::sqrt(k));
    if (alpha <= 0) {
      break;
    }
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // The inset shrinks from 10 to 2, so each fainter outline lies one pixel outside the one
    // before.
    const int inset = 10 - k;
    path.addRoundedRect(panel.adjusted(inset, inset, -inset, -inset), 4, 4);
    QColor colour = kDeviceOutline;
    colour.setAlpha(alpha);
    painter.setPen(colour);
    painter.drawPath(path);
  }
  QWidget::paintEvent(event);
}
