#pragma once

#include <vector>

#include "foundation/records/bill_info.h"

// Builds the lesson command hub and the online-lesson manager on the GUI thread,
// before any call or lesson window needs them, and has the synchronisation
// downloads that an earlier run left removed.
void StartLessonManagers();

// Fills what the main window and the online-lesson manager ask of the lesson
// core: the unrated lessons after sign-in, the picture uploader's paths and
// the course detail.
void StartLessonCore();

// Opens the evaluation dialog over records on the main window (GUI thread);
// false when there is no main window, no record or no evaluation form.
bool ShowEvaluateDialog(const std::vector<BillInfo>& records);
