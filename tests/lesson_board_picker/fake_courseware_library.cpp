/*
 * Fills the courseware picker's process-wide port with functions that work on this object.
 * Requests are appended to public vectors, and callbacks are kept in multimaps by library type,
 * each with a function that takes it out again. The reply methods look up the type and call what
 * is registered there. The port's functions and the unregister functions refer to this object, so
 * whatever registered has to let go before the library is destroyed.
 */
#include "fake_courseware_library.h"

#include <memory>

template <typename F>
CoursewarePickerPort::Unregister FakeCoursewareLibrary::Keep(std::multimap<int, F>& callbacks,
                                                             int type, F callback) {
  // The iterator marks this one registration even when several share a type, and a multimap keeps
  // it valid while other entries come and go. Because erasing ends it, the returned function may
  // run only once.
  auto at = callbacks.emplace(type, std::move(callback));
  return [&callbacks, at] { callbacks.erase(at); };
}

FakeCoursewareLibrary::FakeCoursewareLibrary() {
  CoursewarePickerPort port;
  port.get_folders = [this](int type, int form, int folder, int mode, int after, int count) {
    folder_requests.push_back({type, form, folder, mode, after, count});
  };
  port.get_files = [this](int type, int form, int folder, int mode, int after, int count) {
    file_requests.push_back({type, form, folder, mode, after, count});
    // The request is recorded first, so a responder that replies at once, and so causes further
    // requests, leaves them in the order they were made.
    if (file_responder) {
      file_responder(file_requests.back());
    }
  };
  // Serves the notices this library does not send: it drops the callback and only counts it, so
  // that Registrations still notices one that was not taken back. The generic parameter lets one
  // lambda fit differing callback types.
  auto other = [this](int, auto) {
    ++others_;
    return CoursewarePickerPort::Unregister([this] { --others_; });
  };
  port.register_folder_created_callback = [this](int type, auto callback) {
    return Keep(folder_created_, type, std::move(callback));
  };
  port.register_folder_deleted_callback = other;
  port.register_folder_renamed_callback = other;
  port.register_folder_page_callback = [this](int type, auto callback) {
    return Keep(folder_pages_, type, std::move(callback));
  };
  port.register_files_moved_callback = [this](int type, auto callback) {
    return Keep(moved_, type, std::move(callback));
  };
  port.register_file_renamed_callback = other;
  port.register_callback = [this](int type, auto callback) {
    return Keep(file_deleted_, type, std::move(callback));
  };
  // The callback comes without a type here, so it is filed under a fixed key, 1 for the error
  // book, 2 for videos and 3 for PPT. The reply methods below must use the same keys.
  port.register_error_book_page_callback = [this](auto callback) {
    return Keep(error_pages_, 1, std::move(callback));
  };
  port.register_video_page_callback = [this](auto callback) {
    return Keep(video_pages_, 2, std::move(callback));
  };
  port.register_ppt_page_callback = [this](auto callback) {
    return Keep(ppt_pages_, 3, std::move(callback));
  };
  port.create_folder_item = [](int width, int height, QWidget* parent) {
    auto* tile = new FakeFolderTile(parent);
    tile->setFixedSize(width, height);
    return tile;
  };
  port.create_file_item = [](int, int width, int height, QWidget* parent) {
    auto* tile = new FakeFileTile(parent);
    tile->setFixedSize(width, height);
    return tile;
  };
  SetCoursewarePickerPort(std::move(port));
}

// An empty port keeps later pickers from calling into a destroyed library.
FakeCoursewareLibrary::~FakeCoursewareLibrary() { SetCoursewarePickerPort({}); }

namespace {

// Calls every callback of the type; a callback may unregister itself meanwhile.
template <typename Map, typename... Args>
void Dispatch(const Map& callbacks, int type, const Args&... args) {
  auto range = callbacks.equal_range(type);
  // Copies are called instead of the stored functions, because a callback that unregisters itself
  // erases its entry, which would end both the iterator and the running function. A callback
  // removed by an earlier one in the same round is therefore still called.
  std::vector<typename Map::mapped_type> copies;
  for (auto it = range.first; it != range.second; ++it) {
    copies.push_back(it->second);
  }
  for (const auto& callback : copies) {
    callback(args...);
  }
}

}  // namespace

void FakeCoursewareLibrary::FolderPage(int type, int folder, const DirInfoVec& folders, int mode,
                                       int form_type) {
  Dispatch(folder_pages_, type, folder, folders, mode, form_type);
}

void FakeCoursewareLibrary::PPTPage(int folder, const H5DocItemInfoVec& items, int mode,
                                    int form_type) {
  Dispatch(ppt_pages_, 3, folder, items, mode, form_type);
}

void FakeCoursewareLibrary::ErrorBookPage(int folder, const ErrorSubjectItemVector& items,
                                          int mode) {
  // The port's callback also takes a form type, which is 0 for error-book and video pages; only
  // folder and PPT pages let a test choose another.
  Dispatch(error_pages_, 1, folder, items, mode, 0);
}

void FakeCoursewareLibrary::VideoPage(int folder, const VideoItemInfoVec& items, int mode) {
  Dispatch(video_pages_, 2, folder, items, mode, 0);
}

void FakeCoursewareLibrary::FolderCreated(int type, int parent, const DirInfo& info) {
  Dispatch(folder_created_, type, parent, info);
}

void FakeCoursewareLibrary::FileDeleted(int type, int64_t id) { Dispatch(file_deleted_, type, id); }

void FakeCoursewareLibrary::FilesMoved(int type, int64_t origin, int64_t target,
                                       const std::vector<int64_t>& ids) {
  Dispatch(moved_, type, origin, target, ids);
}

int FakeCoursewareLibrary::Registrations() const {
  // Every kept callback and each merely counted one adds one, so 0 means that all of them were
  // taken back.
  return others_ + static_cast<int>(folder_pages_.size() + folder_created_.size() +
                                    file_deleted_.size() + moved_.size() + error_pages_.size() +
                                    video_pages_.size() + ppt_pages_.size());
}
