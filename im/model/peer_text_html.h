#pragma once

#include <QString>
#include <string_view>

// Text from other users (messages, names, reminders) as rich text that shows it as
// typed: markup characters become entities and line feeds line breaks. Appends to html.
void AppendPeerTextHtml(std::u16string_view text, QString& html);
QString PeerTextToHtml(std::u16string_view text);
