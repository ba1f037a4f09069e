#pragma once

class ConfirmationPopUpForm;

// The pop-up that tells the teacher every student video place is taken. Safe
// to call on any thread: it is built and shown on the GUI thread.
void ShowVideoCeilingTip();
// The pop-up itself, not yet shown; its button only closes it.
ConfirmationPopUpForm* MakeVideoCeilingTip();
