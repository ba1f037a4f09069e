#pragma once

#include <QString>

#include "tests/support/scratch_folder.h"

// The emoji the tests' table knows: [x] -> res/emoji/x.png, [smile] -> res/emoji/smile.png.
constexpr char16_t kTagX[] = u"[x]";
constexpr char16_t kPathX[] = u"res/emoji/x.png";
constexpr char16_t kTagSmile[] = u"[smile]";
constexpr char16_t kPathSmile[] = u"res/emoji/smile.png";

// The IM account the tests are signed in as, and its peer.
constexpr char kMe[] = "t100s";
constexpr char kPeer[] = "stu200";
