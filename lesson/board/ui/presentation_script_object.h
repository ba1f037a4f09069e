#pragma once

#include <QObject>
#include <QPointer>

class CoursewarePPTBoards;

// The object a presentation's scripts see as "ppt": the seven calls the page script
// makes, passed on to the PPT boards, and nothing else of them.
class PresentationScriptObject : public QObject {
  Q_OBJECT

public:
  explicit PresentationScriptObject(CoursewarePPTBoards* boards);

public slots:
  void onLoadingStart();
  void onLoadingEnd();
  void onSlideChange(int slide);
  void onMovToNxtAnim(int step);
  void onMovToPrvAnim(int step);
  void onPlayingStart();
  void onPlayingEnd();

private:
  QPointer<CoursewarePPTBoards> boards_;
};
