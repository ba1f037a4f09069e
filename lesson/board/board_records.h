#pragma once

#include <functional>

// The board kinds of CoursewareBoardInfo::kind and of the board container's calls.
enum BoardKind : int {
  kBoardWhite = 0,      // blank pages; a classroom video board too
  kBoardPicture = 1,    // pictures (uploads, screenshots, error-book pages)
  kBoardPPTImages = 2,  // a PPT courseware as one page image per slide
  kBoardPPTH5 = 3,      // a PPT courseware as an HTML5 presentation
};

// Any other kind value stands for no board: queries answer empty, commands do nothing.
inline bool IsBoardKind(int kind) { return kind >= kBoardWhite && kind <= kBoardPPTH5; }

// What a board set tells the lesson window it did; the two pointers' meaning depends on it.
enum CallbackCommandType : int {
  H5PPTLoading = 0,      // the presentation address (zero-terminated text), null
  H5PPTShown = 1,        // int 1 shown / 0 hidden, null
  H5PPTStepChanged = 2,  // int page index, int animation step
  PPTPageChanged = 3,    // int page index, int courseware id
  RawCommand = 4,        // the lesson command type as the pointer value, its argument
  VideoPlaying = 5,      // 64-bit position, int page of the playing video
  VideoStopped = 6,      // 64-bit position, null
  ImageRotated = 7,      // int rotation angle, null
};

using BoardCommandCallback = std::function<void(CallbackCommandType, void*, void*)>;

// How the board container follows page changes.
enum BoardViewMode : int {
  kOwnView = 0,     // only the local side's page changes move the display
  kFollowView = 1,  // every page change does; local strokes go to the student layer
};
