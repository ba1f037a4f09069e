#pragma once

class BaseFileItem;
class QWidget;

// The tile of a courseware kind (1 error book, 2 video, 3 PPT); null for another.
BaseFileItem* CreateFileItem(int kind, int width, int height, QWidget* parent);
