/*
 * Builds each folder path afresh as text from the local application-data folder, the stored
 * program folder name and a fixed relative part. The name is shared by all threads and is read and
 * written under g_name_mutex. Because nothing is cached, a path reflects the name set at the time
 * of the call.
 */
#include "foundation/user_folders.h"

#include <mutex>

#include "foundation/path_util.h"
#include "foundation/string_util.h"

namespace {

std::mutex g_name_mutex;
std::u16string g_app_folder_name;

std::u16string AppFolderName() {
  std::lock_guard<std::mutex> lock(g_name_mutex);
  return g_app_folder_name;
}

std::u16string UnderRoot(const std::u16string& relative) {
  // No separator is added after the first part, so GetLocalAppDataDir has to end with one. With
  // "/d/" and the name "App", "im_files/" gives "/d/App/im_files/".
  return UTF8ToUTF16(GetLocalAppDataDir()) + AppFolderName() + u"/" + relative;
}

}  // namespace

void SetAppFolderName(std::u16string name) {
  std::lock_guard<std::mutex> lock(g_name_mutex);
  g_app_folder_name = std::move(name);
}

std::u16string GetAppDataDir() { return UnderRoot(u""); }
std::u16string GetFilesDir() { return UnderRoot(u"files/"); }
std::u16string GetHeadsDir() { return UnderRoot(u"files/heads/"); }
std::u16string GetClassroomCoursewareDir() { return UnderRoot(u"files/classroom_courseware/"); }
std::u16string GetOne2OneCoursewareDir() { return UnderRoot(u"files/one2one_courseware/"); }
std::u16string GetPptFilesDir() { return UnderRoot(u"files/ppt_files/"); }
std::u16string GetScreenShotDir() { return UnderRoot(u"files/screen_shot/"); }
std::u16string GetCefLocalStorageDir() { return UnderRoot(u"CefLocalStorage/"); }
std::u16string GetClassOnlineLogDir() { return UnderRoot(u"class_online_log/"); }
std::u16string GetImFilesDir() { return UnderRoot(u"im_files/"); }
std::u16string GetNimDataDir() { return UnderRoot(u"NIM/"); }
std::u16string GetO2OTempDir() { return UnderRoot(u"o2o_temp/"); }
std::u16string GetUpdatesDir() { return UnderRoot(u"updates/"); }
