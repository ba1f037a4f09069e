#pragma once

#include <QAudioDeviceInfo>
#include <QList>
#include <QString>

// The first output whose name equals the name exactly (case-sensitive), or a
// null device.
QAudioDeviceInfo FindAudioDeviceByName(const QList<QAudioDeviceInfo>& devices,
                                       const QString& name);
