#pragma once

#include <QRect>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

class UComboBox;

// The kinds of pop-up a window opens, each placed by the placement rule, on a
// stand-in of the main window: shared by the placement test on the offscreen
// screen and the one under a real window manager.

// A frameless, see-through window shaped as the main window: a face inset in it
// and, on the face, a combo box, a button and a list row.
class StandInMainWindow : public QWidget {
public:
  explicit StandInMainWindow(const QSize& size);

  QWidget* Face() const { return face_; }
  UComboBox* Combo() const { return combo_; }
  QWidget* Button() const { return button_; }
  QWidget* Row() const { return row_; }

private:
  QWidget* face_;
  UComboBox* combo_;
  QWidget* button_;
  QWidget* row_;
};

struct PopUpCase {
  const char* name;
  // Opens the pop-up over owner, which is shown and active; returns it shown.
  std::function<QWidget*(StandInMainWindow& owner)> open;
  // Where the pop-up must stand, given where owner truly stands on the screen.
  std::function<QRect(const StandInMainWindow& owner, const QRect& owner_on_screen,
                      const QWidget& pop_up)>
      expected;
};

// A combo list, a panel under a button, a menu at a row's point, a message box, a
// confirmation box, a confirmation pop-up, a window centring itself, a toast and a
// cover; each named with the main window's pop-ups of its kind.
const std::vector<PopUpCase>& PopUpCases();

// "x,y wxh", for failure messages.
std::string RectText(const QRect& rect);

// Closes what a case opened and lets deleted windows go.
void ClosePopUp(QWidget* pop_up);
