/*
 * Passes each call from a page script to the method of the same name on the boards. The boards are
 * this object's QObject parent, and it refers back to them through a QPointer, which becomes null
 * once they are destroyed, so a late call then does nothing.
 */
#include "lesson/board/ui/presentation_script_object.h"

#include "lesson/board/ui/courseware_ppt_boards.h"

PresentationScriptObject::PresentationScriptObject(CoursewarePPTBoards* boards)
    : QObject(boards), boards_(boards) {}

void PresentationScriptObject::onLoadingStart() {
  if (boards_) {
    boards_->onLoadingStart();
  }
}

void PresentationScriptObject::onLoadingEnd() {
  if (boards_) {
    boards_->onLoadingEnd();
  }
}

void PresentationScriptObject::onSlideChange(int slide) {
  if (boards_) {
    boards_->onSlideChange(slide);
  }
}

void PresentationScriptObject::onMovToNxtAnim(int step) {
  if (boards_) {
    boards_->onMovToNxtAnim(step);
  }
}

void PresentationScriptObject::onMovToPrvAnim(int step) {
  if (boards_) {
    boards_->onMovToPrvAnim(step);
  }
}

void PresentationScriptObject::onPlayingStart() {
  if (boards_) {
    boards_->onPlayingStart();
  }
}

void PresentationScriptObject::onPlayingEnd() {
  if (boards_) {
    boards_->onPlayingEnd();
  }
}
