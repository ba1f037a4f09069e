// The floor that bench_startup sets the program against: Qt Widgets opening one window.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.resize(480, 320);
  window.show();
  return app.exec();
}
