#pragma once

#include <QString>
#include <QWebEngineScript>

// A main-frame script in the main world that holds qwebchannel.js and then `setup`.
// `setup` may call whenChannelTransport(start): start runs with qt.webChannelTransport
// once the engine has installed it, which on a busy machine can be after the page's
// own scripts and its load have run.
QWebEngineScript MakeChannelScript(const QString& name,
                                   QWebEngineScript::InjectionPoint injection_point,
                                   const char* setup);
