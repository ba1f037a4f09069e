/*
 * Builds a script by wrapping the caller's setup in a function whose argument,
 * whenChannelTransport, polls for the engine's transport object. The qwebchannel.js text goes
 * first, so setup can use what it defines.
 */
#include "platform/cef/web_engine/channel_script.h"

#include <QByteArray>
#include <QFile>

namespace {

// Looks again at growing intervals, up to a second, for as long as the page lives.
const char kWhenChannelTransportBegin[] = R"JS(
(function (whenChannelTransport) {
)JS";

// The waits run 20, 40, 80 and so on to 640 ms, then stay at 1000 because 1280 is capped.
const char kWhenChannelTransportEnd[] = R"JS(
})(function (start) {
  var delay = 20;
  function look() {
    if (typeof qt !== 'undefined' && qt.webChannelTransport) {
      start(qt.webChannelTransport);
      return;
    }
    setTimeout(look, delay);
    delay = Math.min(delay * 2, 1000);
  }
  look();
});
)JS";

// When the resource cannot be opened the result is empty, and the script then holds only the setup
// and its polling.
QString ChannelLibrary() {
  QFile channel_js(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
  if (!channel_js.open(QIODevice::ReadOnly)) {
    return QString();
  }
  return QString::fromUtf8(channel_js.readAll());
}

}  // namespace

QWebEngineScript MakeChannelScript(const QString& name,
                                   QWebEngineScript::InjectionPoint injection_point,
                                   const char* setup) {
  QWebEngineScript script;
  script.setName(name);
  script.setInjectionPoint(injection_point);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(ChannelLibrary() + QString::fromLatin1(kWhenChannelTransportBegin) +
                       QString::fromUtf8(setup) + QString::fromLatin1(kWhenChannelTransportEnd));
  return script;
}
