#pragma once

#include <QWidget>
#include <cstdint>

// The video-player library: one player per open file, drawing into a window and
// reporting to it with PlayerNotifyEvent. Calls are safe from any thread; opening
// and closing never wait for the file.
struct PlayerInstance;
using PlayerHandle = PlayerInstance*;

constexpr int kPlayerParamBlockSize = 344;
constexpr int kPlayerParamDuration = 4096;    // int64_t, milliseconds
constexpr int kPlayerParamPosition = 4097;    // int64_t, milliseconds
constexpr int kPlayerParamRenderMode = 4101;  // int

// The window is a video view's id in VideoViewRegistry. Null for no path or window 0;
// a window that no live view holds gets no picture and no notifications.
PlayerHandle player_open(const char* path, WId window, const void* params);
void player_close(PlayerHandle handle);
void player_play(PlayerHandle handle);
void player_pause(PlayerHandle handle);
// Positions beyond the file's length go to its end. 0 on success, -1 for an unknown player.
int player_seek(PlayerHandle handle, int64_t position_ms, int flags);
int player_setrect(PlayerHandle handle, int kind, int x, int y, int width, int height);
int player_getparam(PlayerHandle handle, int id, void* value);
int player_setparam(PlayerHandle handle, int id, void* value);
