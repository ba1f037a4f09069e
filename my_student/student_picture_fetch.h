#pragma once

#include <string>

#include "service/transfer/cached_url_fetch.h"

// Downloads of the student pages' pictures (notes, error notes), cached by their
// URL's hash.
using StudentPictureDone = CachedUrlFetch::Done;
using StudentPictureFetcher = CachedUrlFetch::Fetcher;

void FetchStudentPicture(const std::string& url, const std::string& folder,
                         StudentPictureDone done);
std::string StudentPictureName(const std::string& url);
void SetStudentPictureFetcher(StudentPictureFetcher fetcher);

// The student's error-note picture folder, UTF-16 with a trailing separator; the
// files folder for an id that is no decimal number. The fetch makes it.
std::u16string StudentErrorNoteFolder(const std::string& parent_id);
