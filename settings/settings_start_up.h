#pragma once

// Fills the lesson window's device-check and pen ports with this subsystem's
// pop-up and pen manager.
void StartSettings();
