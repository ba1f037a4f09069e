#pragma once

#include <functional>
#include <string>

// Downloads of the student pages' pictures (notes, error notes). A picture is
// cached in its folder under the hash of its URL plus the URL's extension, so
// that no outside text steers the file name. `done` runs once on the
// UI-helper thread with the local path, or "" on failure.
using StudentPictureDone = std::function<void(const std::string& path)>;
using StudentPictureFetcher = std::function<void(
    const std::string& url, const std::string& folder, const std::string& name,
    StudentPictureDone done)>;

// folder: UTF-8, ending with a separator.
void FetchStudentPicture(const std::string& url, const std::string& folder,
                         StudentPictureDone done);
// The local name of a URL's picture: hexadecimal hash plus a short extension.
std::string StudentPictureName(const std::string& url);
// Tests answer downloads themselves; an empty fetcher restores the real one.
void SetStudentPictureFetcher(StudentPictureFetcher fetcher);

// The student's error-note picture folder (made when missing), UTF-16 with a
// trailing separator; the files folder for an id that is no decimal number.
std::u16string StudentErrorNoteFolder(const std::string& parent_id);
