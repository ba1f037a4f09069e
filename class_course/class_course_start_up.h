#pragma once

// Plugs class courses into the main window: page 3 and the group-buy size
// fetched when the window opens.
void StartClassCourse();
