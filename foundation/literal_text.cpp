/*
 * Loads a JSON object of GBK texts into a map and serves lookups from it. LoadFile reads the bytes
 * and LoadBytes parses and decodes them; the free functions ask the shared table, which is not
 * changed once built.
 */
#include "foundation/literal_text.h"

#include <json/json.h>

#include <QFile>
#include <QTextCodec>
#include <cstring>

#include "foundation/json_parse.h"

namespace {

// A string's own bytes; any other value as jsoncpp's styled writer prints it.
std::string ValueBytes(const Json::Value& value) {
  if (value.isString()) {
    return value.asString();
  }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  Json::StyledWriter writer;
#pragma GCC diagnostic pop
  // The styled writer ends its output with a line feed, so the number 5 yields "5\n".
  return writer.write(value);
}

}  // namespace

const LiteralText& LiteralText::GetInstance() {
  static const LiteralText table = [] {
    LiteralText loaded;
    loaded.Load();
    return loaded;
  }();
  return table;
}

void LiteralText::Load() { LoadFile(QString::fromLatin1(kDefaultPath)); }

bool LiteralText::LoadFile(const QString& path) {
  entries_.clear();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return false;
  }
  return LoadBytes(file.readAll());
}

bool LiteralText::LoadBytes(const QByteArray& bytes) {
  // Cleared before parsing, so a failed load leaves no entries of an earlier table.
  entries_.clear();
  Json::Value root;
  if (!ParseJson(bytes.toStdString(), &root) || !root.isObject()) {
    return false;
  }
  QTextCodec* codec = QTextCodec::codecForName("GBK");
  if (codec == nullptr) {
    return false;
  }
  for (const std::string& key : root.getMemberNames()) {
    // Parsing works on the file's raw bytes and only the values are decoded from GBK here; keys
    // stay as the bytes in the file and must be looked up that way.
    const std::string text = ValueBytes(root[key]);
    // An escaped zero character ends the text.
    entries_[key] = codec->toUnicode(text.c_str(), static_cast<int>(std::strlen(text.c_str())));
  }
  return true;
}

QString LiteralText::GetText(const std::string& key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? QString() : it->second;
}

QString GetLiteralText(const std::string& key) { return LiteralText::GetInstance().GetText(key); }

std::u16string GetLiteralTextW(const std::string& key) {
  const QString text = GetLiteralText(key);
  // Both types hold UTF-16 units and size() counts units, so a character outside the basic plane
  // keeps both its halves.
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<size_t>(text.size()));
}
