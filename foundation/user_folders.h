#pragma once

#include <string>

// Names the program's folder inside the local application-data folder; set
// once at start-up, before the first folder is asked for.
void SetAppFolderName(std::u16string name);

// Folders under <local application data>/<app folder>/, each ending with
// "/". None is created here.
std::u16string GetAppDataDir();
std::u16string GetFilesDir();
std::u16string GetHeadsDir();
std::u16string GetClassroomCoursewareDir();
std::u16string GetOne2OneCoursewareDir();
std::u16string GetPptFilesDir();
std::u16string GetScreenShotDir();
std::u16string GetCefLocalStorageDir();
std::u16string GetClassOnlineLogDir();
std::u16string GetImFilesDir();
std::u16string GetNimDataDir();
std::u16string GetO2OTempDir();
std::u16string GetUpdatesDir();
