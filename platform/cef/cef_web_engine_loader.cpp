#include "platform/cef/cef_web_engine_loader.h"

#include <QCoreApplication>
#include <QJsonObject>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QSurfaceFormat>

#include "platform/cef/cef_web_engine.h"

// Qt's own setter of the process-wide share context, exported by QtGui but declared
// only in its private headers.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace {

void DeleteShareContext() {
  QOpenGLContext* context = QOpenGLContext::globalShareContext();
  qt_gl_set_global_share_context(nullptr);
  delete context;
}

// What Qt::AA_ShareOpenGLContexts would have made with the application: made here,
// later, it spares the start the cost of the GL driver. It must exist before the
// first window makes a GL context, which only web views do in this program. Without
// it the engine would draw without the GPU.
void MakeShareContext() {
  if (QOpenGLContext::globalShareContext()) {
    return;
  }
  auto* context = new QOpenGLContext;
  context->setFormat(QSurfaceFormat::defaultFormat());
  if (!context->create()) {
    delete context;
    return;
  }
  qt_gl_set_global_share_context(context);
  qAddPostRoutine(DeleteShareContext);
}

}  // namespace

CefWebEngineLoader::CefWebEngineLoader(QString path) : path_(std::move(path)) {}

CefWebEngine* CefWebEngineLoader::Engine() {
  if (tried_) {
    return engine_;
  }
  tried_ = true;
  if (path_.isEmpty()) {
    path_ = QCoreApplication::applicationDirPath() + QStringLiteral("/libcef_web_engine.so");
  }
  QPluginLoader loader(path_);
  // The metadata is read without loading the library.
  if (loader.metaData().value(QStringLiteral("IID")).toString() !=
      QLatin1String(CEF_WEB_ENGINE_IID)) {
    error_ = QStringLiteral("%1 is not the web engine library").arg(path_);
    qWarning().noquote() << "web engine:" << error_;
    return nullptr;
  }
  MakeShareContext();
  engine_ = qobject_cast<CefWebEngine*>(loader.instance());
  if (!engine_) {
    error_ = loader.errorString();
    qWarning().noquote() << "web engine:" << error_;
  }
  return engine_;
}
