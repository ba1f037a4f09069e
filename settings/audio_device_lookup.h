#pragma once

#include <QStringList>

// The position of the first description that equals the name exactly
// (case-sensitive), or -1.
int FindAudioDeviceByName(const QStringList& descriptions, const QString& name);
