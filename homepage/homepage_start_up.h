#pragma once

// Fills the main window's home page (0), teacher homepage (5) and trial-course hook.
void StartHomepage();
