#pragma once

// Action codes of the lesson's add menu.
enum AddCoursewareAction {
  kAddLocalPicture = 0,
  kAddScreenshot = 1,
  kAddCoursewareLibrary = 2,
  kAddLocalPPT = 3,
  kAddVideo = 4,
  kAddWhiteBoard = 5,
  kAddErrorBook = 6,
};

// Kinds of the add menu's second level.
enum AddMenuKind { kAddMenuPicture = 1, kAddMenuCourseware = 2 };
