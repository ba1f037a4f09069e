/*
 * Edits a working copy of the manager's pending course, one card per lesson. Loading takes the
 * copy and fits the cards to its lessons, keeping cards and typed titles where it can; typing
 * writes back into the copy. Both buttons store the copy in the manager before anything else reads
 * it, one to return to step 1, the other to start the creation. The manager's result signal then
 * lifts the loading page and frees the create button.
 */
#include "class_course/ui/class_course_create_seconde.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOption>
#include <QVBoxLayout>

#include "class_course/class_course_manager.h"
#include "class_course/ui/class_course_create_item.h"
#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "shell/main_window/main_window.h"
#include "ui_kit/flow_layout.h"
#include "ui_kit/message_facade.h"

namespace {

constexpr int kButtonGap = 30;
// As far from the bottom as the first step's button.
constexpr int kButtonsBottomMargin = 15;

}  // namespace

ClassCourseCreateSeconde::ClassCourseCreateSeconde(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_area_ = new QScrollArea;
  // The content follows the viewport's width, which lets the flow layout wrap the cards; sideways
  // scrolling is switched off.
  scroll_area_->setWidgetResizable(true);
  scroll_area_->setFrameStyle(0);
  scroll_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_area_->verticalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  scroll_area_->horizontalScrollBar()->setContextMenuPolicy(Qt::NoContextMenu);
  scroll_area_->verticalScrollBar()->setObjectName("scroll_courseware_management");
  auto* content = new QWidget;
  content->setObjectName("wid_main_background");
  itemLayout_ = new FlowLayout(content, -1, -1, -1);
  itemLayout_->SetHorizontalSpacing(10);
  itemLayout_->SetVerticalSpacing(15);
  scroll_area_->setWidget(content);
  layout->addWidget(scroll_area_);
  auto* buttons = new QHBoxLayout;
  // Without its own spacing the row takes the page's 0 and the two round buttons touch;
  // without a bottom margin the window's edge cuts their round bottoms off.
  buttons->setSpacing(kButtonGap);
  buttons->setContentsMargins(0, 0, 0, kButtonsBottomMargin);
  btn_pre_ = new QPushButton(QString::fromUtf8(" 上一步(2/2）"));
  btn_create_ = new QPushButton(QString::fromUtf8("创建完成"));
  buttons->addStretch();
  for (QPushButton* button : {btn_pre_, btn_create_}) {
    button->setObjectName("btn_6");
    button->setFixedSize(140, 56);
    button->setCursor(Qt::PointingHandCursor);
    buttons->addWidget(button);
  }
  buttons->addStretch();
  layout->addLayout(buttons);
  setObjectName("wid_main_background");
  connect(btn_pre_, &QPushButton::clicked, this, &ClassCourseCreateSeconde::SlotBtnPreClicked);
  connect(btn_create_, &QPushButton::clicked, this,
          &ClassCourseCreateSeconde::SlotBtnCreateClicked);
  connect(ClassCourseManager::GetInstance(), &ClassCourseManager::SignalCreateClassCourse, this,
          &ClassCourseCreateSeconde::SlotCreateClassCourse);
}

std::vector<ClassCourseCreateItem*> ClassCourseCreateSeconde::Items() const {
  std::vector<ClassCourseCreateItem*> items;
  for (int i = 0; i < itemLayout_->count(); ++i) {
    // The cast holds because AddItem is the one place that puts widgets into this layout. A card's
    // place in the result is also its lesson's index.
    items.push_back(static_cast<ClassCourseCreateItem*>(itemLayout_->itemAt(i)->widget()));
  }
  return items;
}

void ClassCourseCreateSeconde::LoadFromManager() {
  // Replaces the working copy whole, so titles typed earlier survive a trip to step 1 through the
  // cards and through the copy stored by SlotBtnPreClicked.
  pending_ = ClassCourseManager::GetInstance()->GetCreateCourseInfo().pending;
  btn_create_->setEnabled(true);
  BuildItems();
  scroll_area_->verticalScrollBar()->setValue(0);
}

void ClassCourseCreateSeconde::ClearItems() {
  // takeAt hands over the layout item but not its widget, so the two are freed separately. Hiding
  // comes first because deleteLater leaves the widget alive until control returns to the event
  // loop.
  while (QLayoutItem* item = itemLayout_->takeAt(0)) {
    item->widget()->hide();
    item->widget()->deleteLater();
    delete item;
  }
}

void ClassCourseCreateSeconde::BuildItems() {
  const int lessons = static_cast<int>(pending_.lessons.size());
  // Surplus cards go from the end, so the indexes still to be visited don't shift and the cards
  // left keep matching their lessons. With 5 cards and 3 lessons, cards 4 and 3 go and 0 to 2
  // stay.
  for (int i = itemLayout_->count() - 1; i >= lessons; --i) {
    QLayoutItem* item = itemLayout_->takeAt(i);
    item->widget()->hide();
    item->widget()->deleteLater();
    delete item;
  }
  const std::vector<ClassCourseCreateItem*> kept = Items();
  for (size_t i = 0; i < kept.size(); ++i) {
    ClassCourseItemInfo& lesson = pending_.lessons[i];
    // A kept card already has the right index, so new times and a new placeholder are enough, and
    // the teacher's text stays in the field.
    kept[i]->SetLessonTime(lesson.startTime, lesson.endTime);
    kept[i]->SetNamePlaceholder(lesson.defaultTitle);
    // What the card shows is what is sent: its typed title, else the default.
    lesson.title = kept[i]->TypedTitle();
  }
  // With 2 cards kept and 3 lessons this adds index 2 alone.
  for (int i = static_cast<int>(kept.size()); i < lessons; ++i) {
    AddItem(i);
  }
}

void ClassCourseCreateSeconde::AddItem(int index) {
  auto* item = new ClassCourseCreateItem;
  ApplyShadowEffect(GetBlueShadowEffectSmall(0.5), item);
  itemLayout_->addWidget(item);
  // The weak wrapper ties the callback to this page's lifetime. The captured card is the one that
  // holds the callback.
  item->SetHoverCallback(ToWeakCallback([item](bool hovered) {
    ApplyShadowEffect(hovered ? GetBlueShadowEffect(0.5) : GetBlueShadowEffectSmall(0.5), item);
  }));
  const ClassCourseItemInfo& lesson = pending_.lessons[index];
  item->SetLessonInfo(index, lesson.startTime, lesson.endTime);
  item->SetNamePlaceholder(lesson.defaultTitle);
  item->SetNameChangedCallback(
      ToWeakCallback([this](int at, const std::u16string& title) {
        // pending_ is replaced on each load and may have become shorter, so the index is checked
        // at the time of the edit.
        if (at >= 0 && at < static_cast<int>(pending_.lessons.size())) {
          pending_.lessons[at].title = title;
        }
      }));
}

void ClassCourseCreateSeconde::ShowLoading(bool show) {
  if (MainWindow* window = GetMainWindow()) {
    window->ShowLoadingPage(show);
  }
}

void ClassCourseCreateSeconde::SlotBtnCreateClicked() {
  // Blocks a second click until the result arrives. This and the loading page come before the
  // call, so that even an immediate answer finds them set and can undo them.
  btn_create_->setEnabled(false);
  ShowLoading(true);
  // CreateClassCourse takes no arguments, so the edited titles have to be in the manager before it
  // runs.
  ClassCourseManager::GetInstance()->SetCreateCourseInfo(pending_);
  ClassCourseManager::GetInstance()->CreateClassCourse();
}

void ClassCourseCreateSeconde::SlotBtnPreClicked() {
  // Stored before the step changes, because coming forward again reloads pending_ from the
  // manager. The cards stay in place meanwhile.
  ClassCourseManager::GetInstance()->SetCreateCourseInfo(pending_);
  emit ClassCourseManager::GetInstance()->SignalCreateClassCourseStepChanged(false);
}

void ClassCourseCreateSeconde::SlotCreateClassCourse(int code, std::u16string msg,
                                                     const CreateCourseSuccessInfo&) {
  ShowLoading(false);
  // A failure keeps the cards and titles for another try; a success drops them so the next course
  // starts without old text.
  if (code != 0) {
    ShowMsgBox(msg, nullptr, u"提示", u"", u"", false, true);
  } else {
    ClearItems();
  }
  btn_create_->setEnabled(true);
}

void ClassCourseCreateSeconde::paintEvent(QPaintEvent* event) {
  QStyleOption option;
  option.initFrom(this);
  QPainter painter(this);
  // Lets a style sheet paint this subclass's background.
  style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
  QWidget::paintEvent(event);
}
