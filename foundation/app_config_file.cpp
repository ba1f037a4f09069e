/*
 * Turns the JSON configuration text into checked values and copies them into AppConfig. Loading
 * goes member by member and stops at the first fault; the values gather in a local object that is
 * moved into place after the last check, so a half-read configuration is never visible. Failures
 * go through Fail, which empties the values and completes the error text begun with the origin.
 * One table of settings drives both the checks and the storing. ApplyToAppConfig belongs after a
 * successful load: otherwise it sets an empty API host and leaves the other entries as they were.
 */
#include "foundation/app_config_file.h"

#include <json/json.h>

#include <QFile>
#include <algorithm>
#include <cctype>

#include "foundation/app_config.h"
#include "foundation/json_parse.h"

namespace {

// is_key picks the JSON section the name is read from, the check its value gets and the AppConfig
// setter that receives it.
struct Setting {
  const char* name;
  bool is_key;
};

// The order in which start-up stores the settings in AppConfig.
constexpr Setting kStartUpOrder[] = {
    {"API_PPT_HOST", false},
    {"API_WEB_HOST", false},
    {"NIM_APPKEY", true},
    {"AGORA_APP_ID", true},
    {"BURIALPOINT_SECRET_KEY", true},
    {"API_WEB_SOCKET", false},
    {"API_DOWNLOAD_SOCKET", false},
    {"API_GEETEST_HOST", false},
    {"API_VERIFY_CODE_HOST", false},
    {"BURIALPOINT_HOST", false},
    {"API_POSTER_HOST", false},
    {"API_SERVER_CONFIG", false},
};

constexpr size_t kAppKeyLength = 32;
constexpr size_t kSignKeyLength = 64;
constexpr size_t kZegoSignBytes = 32;
constexpr size_t kLocalDbKeyLength = 28;

// The cast matters: the cctype functions are undefined for negative values, which non-ASCII bytes
// have where char is signed. An empty text passes, so callers test the length themselves.
bool AllOf(const std::string& text, int (*accept)(int)) {
  return std::all_of(text.begin(), text.end(),
                     [accept](char c) { return accept(static_cast<unsigned char>(c)) != 0; });
}

// Capitals A to F are refused, so a key written in upper case fails the load.
int IsLowerHex(int c) { return std::isdigit(c) || (c >= 'a' && c <= 'f'); }

int IsKeyCharacter(int c) { return std::isalnum(c) || c == '_'; }

// Searching backwards from position 0 can match only at the start, so a long text is not scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A scheme, a non-empty remainder without blanks or control characters, and
// no trailing separator, since callers append paths.
bool IsEndpoint(const std::string& value, bool web_socket) {
  // The offsets below are the lengths of the schemes: 6, 5 and 8. Plain http falls through to the
  // refusal, and so does https where a socket address is expected.
  std::string rest;
  if (web_socket && StartsWith(value, "wss://")) {
    rest = value.substr(6);
  } else if (web_socket && StartsWith(value, "ws://")) {
    rest = value.substr(5);
  } else if (!web_socket && StartsWith(value, "https://")) {
    rest = value.substr(8);
  } else {
    return false;
  }
  // The emptiness test comes first because front() and back() are undefined on an empty text. A
  // slash in the middle passes, so the address may contain a path.
  return !rest.empty() && rest.front() != '/' && rest.back() != '/' && AllOf(rest, std::isgraph);
}

bool DecodeHex(const std::string& hex, std::string* bytes) {
  // Checking the digits first means std::stoi below cannot throw. On refusal the output keeps its
  // former content.
  if (hex.size() % 2 != 0 || !AllOf(hex, IsLowerHex)) {
    return false;
  }
  bytes->clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    // Two digits make one byte: "1f" gives 31. "00" gives a zero byte, so the result has to be
    // used with its size, not as a C string.
    bytes->push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  }
  return true;
}

// The pointer leads into the given list and holds only while that list is unchanged.
const std::string* FindValue(const std::vector<std::pair<std::string, std::string>>& entries,
                             const char* name) {
  for (const auto& entry : entries) {
    if (entry.first == name) {
      return &entry.second;
    }
  }
  return nullptr;
}

}  // namespace

AppConfigFile::Status AppConfigFile::Fail(Status status, const std::string& what) {
  values_ = Values();
  // Appends to the origin prefix, so error_ must have been set to it before any check can fail.
  error_ += what;
  return status;
}

AppConfigFile::Status AppConfigFile::Load(const QString& path) {
  values_ = Values();
  error_ = path.toStdString() + ": ";

  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    return Fail(Status::kUnreadable, "cannot be read");
  }
  return LoadText(file.readAll().toStdString(), path.toStdString());
}

AppConfigFile::Status AppConfigFile::LoadText(const std::string& text, const std::string& origin) {
  // The old values go first, so a failed reload does not leave the previous configuration in this
  // object.
  values_ = Values();
  error_ = origin + ": ";

  Json::Value parsed;
  if (!ParseJson(text, &parsed, true)) {
    return Fail(Status::kNotJson, "not valid JSON");
  }
  // The const reference matters: operator[] on a non-const Json::Value inserts a null member for
  // an absent name, while the const form only looks it up.
  const Json::Value& root = parsed;
  if (!root.isObject()) {
    return Fail(Status::kNotJson, "top level is not an object");
  }

  // Reads one text member; the value never goes into the error text.
  auto read_text = [this](const Json::Value& parent, const std::string& name,
                          const std::string& label, std::string* out) -> Status {
    // A parent that is not an object is treated as having no members, because JsonCpp does not
    // allow indexing it by name. An explicit JSON null counts as missing too.
    const Json::Value& value = parent.isObject() ? parent[name] : Json::Value::nullSingleton();
    if (value.isNull()) {
      return Fail(Status::kMissingValue, "\"" + label + "\" is missing");
    }
    if (!value.isString()) {
      return Fail(Status::kBadValue, "\"" + label + "\" is not a text");
    }
    *out = value.asString();
    return Status::kOk;
  };
  auto bad = [this](const std::string& label, const std::string& expected) {
    return Fail(Status::kBadValue, "\"" + label + "\" must be " + expected);
  };

  Values values;
  Status status = read_text(root, "api_host", "api_host", &values.api_host);
  if (status != Status::kOk) {
    return status;
  }
  if (!IsEndpoint(values.api_host, false)) {
    return bad("api_host", "an https:// address without a trailing \"/\"");
  }
  if ((status = read_text(root, "api_cdn_host", "api_cdn_host", &values.api_cdn_host)) !=
      Status::kOk) {
    return status;
  }
  if (!IsEndpoint(values.api_cdn_host, false)) {
    return bad("api_cdn_host", "an https:// address without a trailing \"/\"");
  }

  for (const char* section : {"hosts", "keys"}) {
    // Tested before the loop so that an absent section is reported under its own name, not as a
    // missing "hosts.API_PPT_HOST".
    if (!root[section].isObject()) {
      return Fail(root[section].isNull() ? Status::kMissingValue : Status::kBadValue,
                  std::string("\"") + section + "\" must be an object");
    }
  }
  for (const Setting& setting : kStartUpOrder) {
    const std::string label = std::string(setting.is_key ? "keys." : "hosts.") + setting.name;
    std::string value;
    if ((status = read_text(root[setting.is_key ? "keys" : "hosts"], setting.name, label,
                            &value)) != Status::kOk) {
      return status;
    }
    if (setting.is_key) {
      if (value.size() != kAppKeyLength || !AllOf(value, IsLowerHex)) {
        return bad(label, "32 lowercase hexadecimal digits");
      }
      values.keys.emplace_back(setting.name, value);
      continue;
    }
    // Only this entry takes a socket address; API_DOWNLOAD_SOCKET, despite its name, has to be
    // https.
    const bool web_socket = std::string(setting.name) == "API_WEB_SOCKET";
    if (!IsEndpoint(value, web_socket)) {
      return bad(label, web_socket ? "a ws:// or wss:// address without a trailing \"/\""
                                   : "an https:// address without a trailing \"/\"");
    }
    values.hosts.emplace_back(setting.name, value);
  }

  if ((status = read_text(root, "sign_key", "sign_key", &values.sign_key)) != Status::kOk) {
    return status;
  }
  if (values.sign_key.size() != kSignKeyLength || !AllOf(values.sign_key, std::isalnum)) {
    return bad("sign_key", "64 letters and digits");
  }

  const Json::Value& zego_id = root["zego_app_id"];
  if (zego_id.isNull()) {
    return Fail(Status::kMissingValue, "\"zego_app_id\" is missing");
  }
  // isUInt refuses negative, fractional and larger numbers, so asUInt cannot fail after it. Zero
  // is refused as well, being the value of an id that was never set.
  if (!zego_id.isUInt() || zego_id.asUInt() == 0) {
    return bad("zego_app_id", "a positive 32-bit number");
  }
  values.zego_app_id = zego_id.asUInt();

  std::string zego_sign_hex;
  if ((status = read_text(root, "zego_app_sign", "zego_app_sign", &zego_sign_hex)) != Status::kOk) {
    return status;
  }
  // The length is tested separately because DecodeHex accepts any even number of digits, even
  // none. 64 digits give the 32 bytes.
  if (zego_sign_hex.size() != 2 * kZegoSignBytes ||
      !DecodeHex(zego_sign_hex, &values.zego_app_sign)) {
    return bad("zego_app_sign", "64 lowercase hexadecimal digits");
  }

  if ((status = read_text(root, "local_db_key", "local_db_key", &values.local_db_key)) !=
      Status::kOk) {
    return status;
  }
  if (values.local_db_key.size() != kLocalDbKeyLength ||
      !AllOf(values.local_db_key, IsKeyCharacter)) {
    return bad("local_db_key", "28 letters, digits or underscores");
  }

  // Optional: when absent, the field stays empty. A member that is present but null still fails,
  // since isMember finds it and read_text then reports it as missing.
  if (root.isMember("ca_file") &&
      (status = read_text(root, "ca_file", "ca_file", &values.ca_file)) != Status::kOk) {
    return status;
  }
  if (root.isMember("upload_host")) {
    if ((status = read_text(root, "upload_host", "upload_host", &values.upload_host)) !=
        Status::kOk) {
      return status;
    }
    if (!IsEndpoint(values.upload_host, false)) {
      return bad("upload_host", "an https:// address without a trailing \"/\"");
    }
  }

  if (root.isMember("hub_address")) {
    if ((status = read_text(root, "hub_address", "hub_address", &values.hub_address)) !=
        Status::kOk) {
      return status;
    }
    if (!StartsWith(values.hub_address, "wss://") || !IsEndpoint(values.hub_address, true)) {
      return bad("hub_address", "a wss:// address without a trailing \"/\"");
    }
  }

  values_ = std::move(values);
  // Until here it holds the origin prefix, which would look like an error after a success.
  error_.clear();
  return Status::kOk;
}

void AppConfigFile::ApplyToAppConfig() const {
  AppConfig::SetApiHost(values_.api_host);
  // Walks the table, not the two lists, because hosts and keys are held apart and no longer show
  // their order relative to each other.
  for (const Setting& setting : kStartUpOrder) {
    const std::string* value =
        FindValue(setting.is_key ? values_.keys : values_.hosts, setting.name);
    // Happens when no load has succeeded; the entry already in AppConfig is kept.
    if (value == nullptr) {
      continue;
    }
    if (setting.is_key) {
      AppConfig::SetAppKey(setting.name, *value);
    } else {
      AppConfig::SetHost(setting.name, *value);
    }
  }
}
