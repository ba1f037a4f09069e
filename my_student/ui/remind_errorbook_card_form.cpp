/*
 * Answers the base card's JumpShow hook by emitting SignalRemindErrorbook.
 */
#include "my_student/ui/remind_errorbook_card_form.h"

void RemindErrorbookCardForm::JumpShow() { emit SignalRemindErrorbook(); }
