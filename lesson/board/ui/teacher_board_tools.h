#pragma once

#include <QSize>
#include <QString>
#include <QStringList>
#include <string>

// What the one-to-one and the group-class board panels share of the teacher's tools.

// The largest 4:3 rectangle inside the area.
QSize FitBoardFourThree(QSize area);
// The lesson command of a drawing operation of the teacher's.
int TeacherStrokeCommand(int op_type);
// A picture the boards can show: readable, and not too large to decode.
bool IsShowableBoardPicture(const std::u16string& path);
// The modal picture dialog in the folder; false when cancelled. An accepted
// choice makes its folder the next start folder.
bool PickBoardPictures(QString* folder, QStringList* files);
