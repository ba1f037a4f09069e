#pragma once

class StartUpPlan;

// Fills the lesson's and the main window's courseware ports with this
// subsystem's models, tiles and deck converter, and the start-up step that
// loads the downloaded-courseware records.
void StartCourseware(StartUpPlan& plan);
