#pragma once

#include <functional>
#include <string>
#include <vector>

// Fills the lesson's and the main window's courseware ports with this
// subsystem's models, tiles and deck converter.
void StartCourseware();

// A local deck for a lesson: the teacher picks the file, its pages become
// images in the folder and are uploaded; done runs on the GUI thread with the
// deck's file name and one address per page, and only when that succeeded.
// ask_first asks before a loaded courseware is replaced.
void ConvertLocalDeck(const std::u16string& folder, bool ask_first,
                      std::function<void(bool ok, const std::u16string& file_name,
                                         const std::vector<std::string>& page_urls)>
                          done);
