/*
 * Turns a jump on this card into SignalTurnToErrorbook, nothing more.
 */
#include "my_student/ui/show_errorbook_card_form.h"

void ShowErrorbookCardForm::JumpShow() { emit SignalTurnToErrorbook(); }
