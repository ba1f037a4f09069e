/*
 * Keeps a copy of the reminder record and creates no widgets, so the label and button getters
 * return null.
 */
#include "im/ui/bubble/contents/error_book_tip_bubble_form.h"

ErrorBookTipBubbleForm::ErrorBookTipBubbleForm(const ErrorBookBubbleInfo& info, QWidget* parent)
    : BaseBubbleForm(parent), info_(info) {}

void ErrorBookTipBubbleForm::SetSendState(int) {}

void ErrorBookTipBubbleForm::SetTemplateOpener(TemplateOpener) {}

void ErrorBookTipBubbleForm::SlotAlert() {}

void ErrorBookTipBubbleForm::SlotCheck() {}
