/*
 * Runs the development service as a Python child process and speaks to its control paths over
 * HTTPS with libcurl. Start loads the service's settings, launches the script and takes the ports
 * and the CA file from the first line it prints. Control builds its requests from that port and CA
 * file, so Misbehave, Events and Served need a successful Start first. Stop ends the child, and
 * the destructor calls it too.
 */
#include "dev_service.h"

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <curl/curl.h>
#include <json/writer.h>

#include "foundation/json_parse.h"

namespace {

constexpr int kStartTimeoutMs = 20000;

// libcurl calls this once per chunk, so the reply is appended; a return value other than size *
// count would abort the transfer.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  static_cast<std::string*>(user)->append(data, size * count);
  return size * count;
}

std::string SourceDir() {
  const char* dir = std::getenv("VEXA_SOURCE_DIR");
  return dir ? dir : ".";
}

}  // namespace

std::string DevService::ClientConfigPath() { return SourceDir() + "/res/config/app_config.json"; }

DevService::~DevService() { Stop(); }

bool DevService::Start(std::string& error) {
  QFile settingsFile(QString::fromStdString(SourceDir() + "/devservice/data/service.json"));
  if (!settingsFile.open(QIODevice::ReadOnly) ||
      !ParseJson(settingsFile.readAll().toStdString(), &settings_)) {
    error = "cannot read devservice/data/service.json";
    return false;
  }
  process_ = std::make_unique<QProcess>();
  process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  process_->start("/usr/bin/python3",
                  QStringList{QString::fromStdString(SourceDir() + "/devservice/server.py"),
                              "--exit-with-stdin", "--client-config",
                              QString::fromStdString(ClientConfigPath())});
  if (!process_->waitForStarted(kStartTimeoutMs)) {
    error = "cannot start /usr/bin/python3";
    return false;
  }
  // A ready read may bring only part of a line, so the loop goes on until a whole one is buffered;
  // the timeout covers each wait, not their sum.
  while (!process_->canReadLine()) {
    if (!process_->waitForReadyRead(kStartTimeoutMs)) {
      error = "the development service printed no address";
      return false;
    }
  }
  Json::Value ready;
  if (!ParseJson(process_->readLine().toStdString(), &ready)) {
    error = "unreadable address line";
    return false;
  }
  port_ = ready["port"].asInt();
  untrusted_port_ = ready["untrusted_port"].asInt();
  ca_file_ = ready["ca_file"].asString();
  return port_ > 0;
}

void DevService::Stop() {
  if (!process_) {
    return;
  }
  // End of input is the child's signal to quit, as --exit-with-stdin asks; it gets 5 seconds
  // before it is killed.
  process_->closeWriteChannel();
  if (!process_->waitForFinished(5000)) {
    process_->kill();
    process_->waitForFinished(5000);
  }
  process_.reset();
}

bool DevService::Control(const std::string& method, const std::string& path,
                         const std::string& body, std::string& reply) {
  CURL* easy = curl_easy_init();
  std::string url = Origin() + path;
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_CAINFO, ca_file_.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &reply);
  if (method == "POST") {
    // This option turns the request into a POST, and libcurl keeps only the pointer, so body must
    // live until the transfer ends.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
  }
  CURLcode code = curl_easy_perform(easy);
  curl_easy_cleanup(easy);
  return code == CURLE_OK;
}

bool DevService::Misbehave(const std::string& path, const std::string& mode, int count,
                           const Json::Value& extra) {
  // A null extra becomes an empty object; the three keys are written afterwards and replace the
  // same keys in extra.
  Json::Value rule = extra.isObject() ? extra : Json::Value(Json::objectValue);
  rule["path"] = path;
  rule["mode"] = mode;
  rule["count"] = count;
  Json::StreamWriterBuilder writer;
  std::string reply;
  return Control("POST", "/_control/misbehave", Json::writeString(writer, rule), reply);
}

Json::Value DevService::Events() {
  std::string reply;
  Json::Value events;
  if (!Control("GET", "/_control/events", "", reply) || !ParseJson(reply, &events)) {
    return Json::Value(Json::arrayValue);
  }
  return events;
}

// Returns -1 for a failed request or an unreadable reply, which keeps that apart from a count of
// 0.
int DevService::Served() {
  std::string reply;
  Json::Value stats;
  if (!Control("GET", "/_control/stats", "", reply) || !ParseJson(reply, &stats)) {
    return -1;
  }
  return stats["served"].asInt();
}
