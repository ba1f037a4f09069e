#pragma once

#include <functional>
#include <string>

// Downloads a page picture into folder (ending with a separator) under name; done
// gets the local path, or "" on failure, once, on any thread.
using PagePictureDone = std::function<void(const std::string& path)>;
using PagePictureFetch = std::function<void(const std::string& url, const std::string& folder,
                                            const std::string& name, const PagePictureDone& done)>;

// The fetch the pages use: the file fetcher's picture download unless a test set another
// (null restores it). Set it before pages exist.
void SetPagePictureFetch(PagePictureFetch fetch);
const PagePictureFetch& GetPagePictureFetch();
