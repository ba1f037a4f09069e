#pragma once

#include <QString>

class CefWebEngine;

// Loads the web engine library once, when a web view first needs it. Just before, the
// process gets the OpenGL context that Chromium's contexts and the views' share.
class CefWebEngineLoader {
public:
  // An empty path names the library beside the program.
  explicit CefWebEngineLoader(QString path = QString());

  // Null when the library cannot be loaded; Error() then says why.
  CefWebEngine* Engine();
  QString Error() const { return error_; }

private:
  QString path_;
  bool tried_ = false;
  CefWebEngine* engine_ = nullptr;
  QString error_;
};
