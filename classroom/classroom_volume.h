#pragma once

// The microphone and speaker volumes of the current chat channel, as the
// group-class window's menus read and set them; values pass unchanged. Without
// a chat channel the getters give 0 and the setters do nothing.
class ClassroomVolume {
public:
  static int GetSpeakerVolume();
  static int GetMicVolume();
  static void SetSpeakerVolume(int volume);
  static void SetMicVolume(int volume);
};
