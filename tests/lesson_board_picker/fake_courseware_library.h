/*
 * Gives a test both ends of the port: requests can be read from the vectors, and the reply methods
 * answer them through the callbacks that the lists registered. The tiles are real widgets that
 * store what they are told and report the pointer only when Enter or Leave is called. Create the
 * library before a list or picker, which gets its functions from the port, and destroy it
 * afterwards, since unregistering reaches into its maps.
 */
#pragma once

// A courseware library behind the picker's port: it records the page requests,
// keeps the registered callbacks, hands out tiles that tests can point at, and
// may answer a request inside the request.
#include <functional>
#include <map>
#include <vector>

#include "lesson/board/courseware_picker_port.h"

// Holds the arguments of a page request in the port's order, so tests can write one as a list: {3,
// 0, 5, 0, -1, 12} asks type 3, form type 0, folder 5, mode 0, from the start, for 12 entries.
struct PageRequest {
  int type;
  int form_type;
  int folder;
  int mode;
  // The id to continue after, or -1 for a first page.
  int after;
  int count;
  // Compares all six fields, so an expected request must match in full.
  bool operator==(const PageRequest& other) const {
    return type == other.type && form_type == other.form_type && folder == other.folder &&
           mode == other.mode && after == other.after && count == other.count;
  }
};

class FakeFolderTile : public CoursewareFolderTile {
public:
  using CoursewareFolderTile::CoursewareFolderTile;
  void SetDirInfo(const DirInfo& info) override { info_ = info; }
  void UpdateName() override {}
  DirInfo GetDirInfo() const override { return info_; }
  // Changes the name alone; the id from SetDirInfo stays.
  void SetFolderName(const std::u16string& name) override { info_.folder_name = name; }
  void SetHighlighted(bool highlighted) override { highlighted_ = highlighted; }
  void SetItemCallback(ItemCallback callback) override { callback_ = std::move(callback); }

  // Tells the list that the pointer is on this tile. A press sent to the list afterwards acts on
  // it, so tests call Enter first.
  void Enter() {
    if (callback_)
      callback_(this);
  }
  // A null tile means that the pointer is on none.
  void Leave() {
    if (callback_)
      callback_(nullptr);
  }
  bool IsHighlighted() const { return highlighted_; }

private:
  DirInfo info_;
  bool highlighted_ = false;
  ItemCallback callback_;
};

// One class serves all three libraries: each of the info setters reduces its item to an id and a
// name through Store.
class FakeFileTile : public CoursewareFileTile {
public:
  using CoursewareFileTile::CoursewareFileTile;
  void SetItemCallback(ItemCallback callback) override { callback_ = std::move(callback); }
  void SetThumbnailSize(int, int) override {}
  void SetHighlighted(bool highlighted) override { highlighted_ = highlighted; }
  void SetFileName(const std::u16string& name) override { name_ = name; }
  void SetVideoInfo(const CourseVideoItemInfo& item) override { Store(item.id, item.video_name); }
  void SetErrorBookInfo(const ErrorSubjectItem& item) override { Store(item.id, item.name); }
  void SetPPTInfo(const H5DocItemInfo& item) override { Store(item.id, item.file_name); }
  void GetCoursewareInfo(BaseCoursewareInfo& info) override {
    // The courseware info has an int id, so ids used in tests must fit one although tiles keep 64
    // bits.
    info.id = static_cast<int>(id_);
    info.title = name_;
  }
  int64_t GetItemId() override { return id_; }
  void ShowItem() override {}

  void Enter() {
    if (callback_)
      callback_(this);
  }
  void Leave() {
    if (callback_)
      callback_(nullptr);
  }
  bool IsHighlighted() const { return highlighted_; }

private:
  void Store(int64_t id, const std::u16string& name) {
    id_ = id;
    name_ = name;
  }

  // Stays 0 until one of the info setters has run.
  int64_t id_ = 0;
  std::u16string name_;
  bool highlighted_ = false;
  ItemCallback callback_;
};

class FakeCoursewareLibrary {
public:
  using Responder = std::function<void(const PageRequest& request)>;

  // Fills the process's port with this library; the destructor empties it.
  FakeCoursewareLibrary();
  // Empties the port, so a test that needs one must have a library alive.
  ~FakeCoursewareLibrary();

  std::vector<PageRequest> folder_requests;
  std::vector<PageRequest> file_requests;
  // Runs inside GetFiles when set.
  Responder file_responder;

  // Replies and notices as the library sends them.
  void FolderPage(int type, int folder, const DirInfoVec& folders, int mode, int form_type = 0);
  // The folder and form type must be those the list is showing, or the list drops the reply.
  void PPTPage(int folder, const H5DocItemInfoVec& items, int mode, int form_type = 0);
  void ErrorBookPage(int folder, const ErrorSubjectItemVector& items, int mode);
  void VideoPage(int folder, const VideoItemInfoVec& items, int mode);
  void FolderCreated(int type, int parent, const DirInfo& info);
  void FileDeleted(int type, int64_t id);
  void FilesMoved(int type, int64_t origin, int64_t target, const std::vector<int64_t>& ids);

  // Counts the callbacks still registered; it is 0 once the lists are gone.
  int Registrations() const;

private:
  // The returned function keeps a reference to the map it was given, so it must not outlive the
  // library.
  template <typename F>
  CoursewarePickerPort::Unregister Keep(std::multimap<int, F>& callbacks, int type, F callback);

  // The key is the library type. A multimap is needed because several lists may register for the
  // same one.
  std::multimap<int, std::function<void(int, const DirInfoVec&, int, int)>> folder_pages_;
  std::multimap<int, std::function<void(int, const DirInfo&)>> folder_created_;
  std::multimap<int, std::function<void(int64_t)>> file_deleted_;
  std::multimap<int, std::function<void(int64_t, int64_t, const std::vector<int64_t>&)>> moved_;
  std::multimap<int, std::function<void(int, const ErrorSubjectItemVector&, int, int)>>
      error_pages_;
  std::multimap<int, std::function<void(int, const VideoItemInfoVec&, int, int)>> video_pages_;
  std::multimap<int, std::function<void(int, const H5DocItemInfoVec&, int, int)>> ppt_pages_;
  // Registrations that are counted but whose callbacks are not kept.
  int others_ = 0;
};
