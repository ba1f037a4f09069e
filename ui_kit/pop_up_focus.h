#pragma once

class QWidget;

// A pop-up that goes away when the focus leaves it takes the focus when shown:
// otherwise a click elsewhere would leave it standing.
void TakePopUpFocus(QWidget* pop_up);
