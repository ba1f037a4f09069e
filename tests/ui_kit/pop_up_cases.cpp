/*
 * Builds the window that pop-ups are opened over and the table of cases that open them. Each case
 * pairs a callback that shows a pop-up with one that works out the rectangle it must fill. The
 * expected rectangles start from the owner's on-screen rectangle handed in by the caller, plus
 * offsets measured inside the owner, so they do not rest on the placement code being tested.
 * ClosePopUp has to run between cases, because FindShown takes the first visible window of a class
 * and would pick up one left over.
 */
#include "pop_up_cases.h"

#include <QApplication>
#include <QFrame>
#include <QShowEvent>

#include "tests/support/flush_deletes.h"
#include "ui_kit/confirmation_pop_up_form.h"
#include "ui_kit/message_facade.h"
#include "ui_kit/msg_box.h"
#include "ui_kit/s_toast.h"
#include "ui_kit/u_combo_box.h"
#include "ui_kit/window_placement.h"

namespace {

// The main window's face stands inset in its see-through margin.
const QPoint kFaceInset(20, 19);
const QSize kComboSize(120, 28);
const QPoint kComboOffset(4, 2);  // horizontal, vertical
const QSize kPanelSize(200, 150);
constexpr int kPanelGap = 4;
const QSize kMenuSize(100, 90);
const QPoint kRowPoint(30, 10);
const QSize kSelfCentringSize(260, 235);

// Adds the point's position inside the owner to the owner's given top left corner. The widget must
// be the owner's descendant for mapTo to work. With the owner at (100, 50), the row's point (30,
// 10) lands at x 100 + 20 + 40 + 30 = 190 and y 50 + 19 + 200 + 10 = 279.
QPoint OnScreen(const StandInMainWindow& owner, const QRect& owner_on_screen, const QWidget* widget,
                const QPoint& point = QPoint()) {
  return owner_on_screen.topLeft() + widget->mapTo(&owner, point);
}

// Takes just the size from the pop-up; its actual position plays no part. On an owner at (0, 0)
// sized 1000x700, whose integer centre is (499, 349), a 260x235 window is expected at (370, 232).
QRect CentredOn(const QRect& owner_on_screen, const QWidget& pop_up) {
  QRect centred(QPoint(), pop_up.frameGeometry().size());
  centred.moveCenter(owner_on_screen.center());
  return centred;
}

// A window that centres itself on its owner as it shows.
class SelfCentringWindow : public QWidget {
public:
  // The owner is not passed on as the Qt parent, so it does not delete this window and must still
  // exist when the window is shown.
  explicit SelfCentringWindow(const QWidget* owner)
      : QWidget(nullptr, Qt::FramelessWindowHint), owner_(owner) {
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kSelfCentringSize);
  }

protected:
  void showEvent(QShowEvent* event) override {
    // Qt delivers the show event before the window appears, so moving here avoids a visible jump.
    CentreOnOwner(this, owner_);
    QWidget::showEvent(event);
  }

private:
  const QWidget* owner_;
};

// Matches subclasses too, since inherits() walks up the meta-object chain. Gives null when no
// visible window fits; Qt promises no order among several that do.
QWidget* FindShown(const char* class_name) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->inherits(class_name)) {
      return window;
    }
  }
  return nullptr;
}

}  // namespace

// The face is initialised first because the other three widgets are created as its children.
StandInMainWindow::StandInMainWindow(const QSize& size)
    : QWidget(nullptr, Qt::FramelessWindowHint),
      face_(new QFrame(this)),
      combo_(new UComboBox(face_)),
      button_(new QWidget(face_)),
      row_(new QWidget(face_)) {
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedSize(size);
  // Taking 40 off each dimension leaves uneven margins around the face: 20 left and right, 19
  // above and 21 below.
  face_->setGeometry(QRect(kFaceInset, size - QSize(40, 40)));
  face_->setAutoFillBackground(true);
  combo_->setGeometry(QRect(QPoint(60, 80), kComboSize));
  for (const char* text : {"8", "9", "10"}) {
    combo_->AddItem(text, Qt::AlignCenter);
  }
  combo_->SetPopupWidth(kComboSize.width());
  combo_->SetPopupHeight(100);
  // The vertical offset goes first here, 2 and then 4, while the expected rectangle adds the same
  // point as x 4, y 2.
  combo_->SetPopupOffset(kComboOffset.y(), kComboOffset.x());
  // Measured from the face's right edge, so the face must have its geometry by now; 60 pixels stay
  // free to the right of the button.
  button_->setGeometry(face_->width() - 120, 10, 60, 30);
  row_->setGeometry(40, 200, 300, 40);
}

// The table is built on the first call and kept for the rest of the run, so references to its
// cases stay valid.
const std::vector<PopUpCase>& PopUpCases() {
  static const std::vector<PopUpCase> cases = {
      {"combo list (the course wizard's hour and minute lists, the bill page's month list)",
       [](StandInMainWindow& owner) -> QWidget* {
         owner.Combo()->showPopup();
         return owner.Combo()->GetPopup();
       },
       [](const StandInMainWindow& owner, const QRect& on_screen, const QWidget& pop_up) {
         // The list hangs from the combo's bottom left corner, shifted by the offset. From the
         // owner's corner that is x 20 + 60 + 4 = 84 and y 19 + 80 + 28 + 2 = 129.
         return QRect(OnScreen(owner, on_screen, owner.Combo(), QPoint(0, kComboSize.height())) +
                          kComboOffset,
                      pop_up.frameGeometry().size());
       }},
      {"panel under a button (the friend applications)",
       [](StandInMainWindow& owner) -> QWidget* {
         auto* panel = new QWidget(&owner, Qt::Tool | Qt::FramelessWindowHint);
         panel->setAttribute(Qt::WA_DeleteOnClose);
         // The size is fixed before PlaceBelow, since centring under the button depends on the
         // panel's width.
         panel->setFixedSize(kPanelSize);
         PlaceBelow(panel, owner.Button(), BelowAnchor::kCentred, QPoint(0, kPanelGap));
         panel->show();
         return panel;
       },
       [](const StandInMainWindow& owner, const QRect& on_screen, const QWidget& pop_up) {
         const QWidget* button = owner.Button();
         // The panel is wider than the button, so the horizontal offset is negative: (60 - 200) /
         // 2 = -70. Vertically it starts 30 + 4 = 34 below the button's top.
         return QRect(OnScreen(owner, on_screen, button,
                               QPoint((button->width() - kPanelSize.width()) / 2,
                                      button->height() + kPanelGap)),
                      pop_up.frameGeometry().size());
       }},
      {"menu at a row's point (the chat session row's menu)",
       [](StandInMainWindow& owner) -> QWidget* {
         auto* menu = new QWidget(nullptr, Qt::FramelessWindowHint);
         menu->setAttribute(Qt::WA_DeleteOnClose);
         menu->setFixedSize(kMenuSize);
         // Opening relies on Qt's own idea of where the row is, while the expected rectangle uses
         // on_screen; if the two disagree, the case shows it.
         PlaceAtPoint(menu, owner.Row()->mapToGlobal(kRowPoint));
         menu->show();
         return menu;
       },
       [](const StandInMainWindow& owner, const QRect& on_screen, const QWidget& pop_up) {
         return QRect(OnScreen(owner, on_screen, owner.Row(), kRowPoint),
                      pop_up.frameGeometry().size());
       }},
      {"message box (rating sent, cache cleared, error-book courseware made)",
       [](StandInMainWindow&) {
         // No owner is passed, yet the box must centre on the main window. The case relies on the
         // call returning while the box is still open, so that FindShown can fetch it.
         ShowMsgBoxThreeButtons(u"评价成功", {}, u"提示", u"确定", u"", u"");
         return FindShown("MsgBox");
       },
       [](const StandInMainWindow&, const QRect& on_screen, const QWidget& pop_up) {
         return CentredOn(on_screen, pop_up);
       }},
      {"confirmation box (delete the session)",
       [](StandInMainWindow& owner) {
         ShowMsgConfirmBox(u"删除该会话？", {}, u"提示", u"确定", u"取消", false, &owner);
         return FindShown("MsgConfirmBox");
       },
       [](const StandInMainWindow&, const QRect& on_screen, const QWidget& pop_up) {
         return CentredOn(on_screen, pop_up);
       }},
      {"confirmation pop-up (claim the pay, new folder, rename, delete, switch line)",
       [](StandInMainWindow&) -> QWidget* {
         auto* pop_up = new ConfirmationPopUpForm(nullptr);
         pop_up->SetTitle(u"新建文件夹");
         pop_up->show();
         return pop_up;
       },
       [](const StandInMainWindow&, const QRect& on_screen, const QWidget& pop_up) {
         return CentredOn(on_screen, pop_up);
       }},
      {"window centring itself (the exclusive balance list)",
       [](StandInMainWindow& owner) -> QWidget* {
         auto* window = new SelfCentringWindow(&owner);
         window->show();
         return window;
       },
       [](const StandInMainWindow&, const QRect& on_screen, const QWidget& pop_up) {
         return CentredOn(on_screen, pop_up);
       }},
      {"toast",
       [](StandInMainWindow&) -> QWidget* {
         // The toast is a shared instance, which is why ClosePopUp treats it apart from the other
         // pop-ups.
         ShowToast(u"已保存", 3);
         return SToast::GetInstance();
       },
       [](const StandInMainWindow&, const QRect& on_screen, const QWidget& pop_up) {
         return CentredOn(on_screen, pop_up);
       }},
      {"cover (the remark form)",
       [](StandInMainWindow& owner) -> QWidget* {
         auto* cover = new QWidget(&owner, Qt::Tool | Qt::FramelessWindowHint);
         cover->setAttribute(Qt::WA_DeleteOnClose);
         CoverExactly(cover, owner.Face());
         cover->show();
         return cover;
       },
       [](const StandInMainWindow& owner, const QRect& on_screen, const QWidget&) {
         // The size comes from the face, not from the pop-up as in the other cases, so a cover of
         // the wrong size fails too. The see-through margin stays uncovered.
         return QRect(OnScreen(owner, on_screen, owner.Face()), owner.Face()->size());
       }},
  };
  return cases;
}

std::string RectText(const QRect& rect) {
  return QString("%1,%2 %3x%4")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height())
      .toStdString();
}

// Accepts null, which FindShown returns when nothing opened.
void ClosePopUp(QWidget* pop_up) {
  if (auto* toast = qobject_cast<SToast*>(pop_up)) {
    // With the timer and the fade stopped before hiding, neither can act on the shared toast
    // during a later case.
    toast->DisplayTimer().stop();
    toast->OpacityAnimation().stop();
    toast->hide();
    return;
  }
  if (pop_up != nullptr) {
    pop_up->close();
  }
  // Closing a window that has WA_DeleteOnClose merely queues its deletion; carrying it out here
  // keeps old windows out of the next case's search.
  FlushDeletes();
}
