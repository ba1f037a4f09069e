/*
 * Runs a table of picture names through the check that decides which may become lesson pages. An
 * accepted name is a web address with a leaf number within the page bound and nothing that could
 * climb folders or break up a command.
 */
#include <gtest/gtest.h>

#include <string>

#include "lesson/window/picture_name.h"

namespace {

// One name with the verdict expected for it; why is printed when the check fails.
struct NameCase {
  const char* why;
  std::string name;
  bool accepted;
};

TEST(PictureNameTest, OnlyWebAddressesWithABoundedLeafBecomePages) {
  const std::string base = "https://files.example.com/";
  // The bound of 200 is included. The overlong numbers make sure that digits are range-checked
  // rather than wrapped into a small, acceptable index.
  const NameCase cases[] = {
      {"the uploader's name", base + "PC_rtst_pic_page3_leaf3_42_1700000000000", true},
      {"the student's name", base + "PC_rtsp_pic_page2_leaf2_7_1700000000000.png", true},
      {"an error-book start page", base + "q.png?PC_rtst_pic_page0_leaf0", true},
      {"the page bound itself", base + "PC_rtsp_pic_page200_leaf200_7", true},
      {"one past the page bound", base + "PC_rtsp_pic_page201_leaf201_7", false},
      {"an index of 10^9", base + "PC_rtsp_pic_page1_leaf1000000000_7", false},
      {"digits that overflow an int", base + "PC_rtsp_leaf99999999999999999999_7", false},
      {"no leaf, only a page", base + "PC_rtsp_pic_page2_7", false},
      {"a leaf without digits", base + "PC_rtsp_pic_leafx_page2", false},
      {"a folder climbed", base + "../../PC_rtsp_pic_page2_leaf2_7", false},
      {"a folder climbed the other way", base + "..\\PC_rtsp_pic_page2_leaf2_7", false},
      {"a second command smuggled in", base + "PC_rtsp_leaf2;18:;", false},
      {"a line break", base + "PC_rtsp_leaf2\n5:1", false},
      {"not a web address", "file:///tmp/PC_rtsp_pic_page2_leaf2_7", false},
      {"a bare name", "PC_rtsp_pic_page2_leaf2_7", false},
      {"empty", "", false},
  };
  for (const NameCase& c : cases) {
    EXPECT_EQ(IsAcceptablePictureName(c.name), c.accepted) << c.why;
  }
}

}  // namespace
