#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QImage;

// What the one-to-one and the group-class board panels share of the teacher's tools.

// The largest 4:3 rectangle inside the area.
QSize FitBoardFourThree(QSize area);
// The lesson command of a drawing operation of the teacher's.
int TeacherStrokeCommand(int op_type);

// A pen colour as the boards take it, and as the pen command (4) sends it.
struct TeacherPenColour {
  const char* board_text;
  const char* name;
  const char* command_text;
};
// The pen menu's colours 1-3: black, red, blue; null for any other index.
const TeacherPenColour* TeacherPenColourOf(int menu_index);

// A picture the boards can show: readable, and not too large to decode.
bool IsShowableBoardPicture(const std::u16string& path);
// The modal picture dialog in the folder; false when cancelled. An accepted
// choice makes its folder the next start folder.
bool PickBoardPictures(QString* folder, QStringList* files);

// The teacher's pick of local pictures for the board: the dialog, a toast past
// max_pictures, and a single picture first through the clipping window. take gets
// the chosen files on the GUI thread, never after a cancel.
using BoardPicturesTaken = std::function<void(const std::vector<std::u16string>& files)>;
void ChooseLocalBoardPictures(QString* folder, int max_pictures, const BoardPicturesTaken& take);

// Reads the files on the API task thread, never on the GUI thread, and hands the
// showable pictures and the number of the others to upload there.
using ShowablePicturesUpload =
    std::function<void(const std::vector<std::u16string>& pictures, int skipped)>;
void UploadShowableBoardPictures(std::vector<std::u16string> files, ShowablePicturesUpload upload);

// Writes a screen capture into the screenshot folder on the API task thread: saved
// gets its path there; failed gets it on the GUI thread when it could not be written.
using CapturePathDone = std::function<void(const std::u16string& path)>;
void SaveBoardScreenCapture(const QImage& image, CapturePathDone saved, CapturePathDone failed);
