#pragma once

#include <string>

// Whether a picture name that came from outside (the student, the phone page,
// the service's picture list, the error-book start pages) may become a picture
// page: a web address that climbs no folder ("../"), holds no control
// character and no ";" (the command format has no escape), and names its page
// after its first "_leaf" with a number within the lesson's page bound.
bool IsAcceptablePictureName(const std::string& name);
