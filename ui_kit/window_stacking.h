#pragma once

class QWidget;

// Which windows stay in front. A window that waits for an answer (a ringing call)
// stays in front of every other while it waits; a tool window of another window
// (a class's video grid) stays in front of that window, and only of it.

// Keeps window in front of every other window, or no longer; it stays shown.
void KeepInFront(QWidget* window, bool in_front);
// Makes window a tool window of owner's window, which the window system keeps in
// front of it. Before window is first shown.
void KeepAboveOwner(QWidget* window, QWidget* owner);
