#pragma once

// Wires the boards into the lower subsystems' tables (the UI kit's video-view
// factory among them) before any lesson opens.
void StartLessonBoards();
