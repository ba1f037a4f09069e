#pragma once

#include "lesson/board/ui/draw_board.h"

// The drawing page of one slide of a PPT courseware.
class PPTBoard : public DrawBoard {
  Q_OBJECT

public:
  using DrawBoard::DrawBoard;

  int GetAnimationStep() const { return animation_step_; }
  void SetAnimationStep(int step) { animation_step_ = step; }

private:
  int animation_step_ = 0;
};
