/*
 * Uploads local files to the file store and completes messages that need such an upload.
 * NeedsUpload picks those messages out, UploadThenSend uploads the file, merges the store's answer
 * into the attachment and passes the message to SendMsg, and UploadFile uploads without a message.
 * With a test driver attached, Upload answers on the spot; otherwise uploader_ does the transfer
 * and the result is posted back to worker_, so the follow-up runs there.
 */
#include "nim_sdk.h"

#include "nim_test_driver.h"

#include <utility>

namespace {

constexpr int kImage = 1;
constexpr int kAudio = 2;
constexpr int kFile = 6;
constexpr int kNotLoggedIn = 408;

// The attachment as an object; a text that is not one gives an empty object.
Json::Value Attachment(const Json::Value& msg) {
  // msg_attach is JSON text inside a JSON string, so it needs a parse of its own.
  const Json::Value& text = msg["msg_attach"];
  Json::Value attach = text.isString() ? NimSdk::ReadJson(text.asString().c_str()) : Json::Value();
  return attach.isObject() ? attach : Json::Value(Json::objectValue);
}

}  // namespace

bool NimSdk::NeedsUpload(const Json::Value& params) {
  const Json::Value& msg = params["msg"];
  // The type tests stand before the conversions because JsonCpp fails when asked to turn an object
  // into a string.
  if (!msg.isObject() || !msg["local_res_path"].isString() ||
      msg["local_res_path"].asString().empty() || !msg["msg_type"].isInt()) {
    return false;
  }
  const int type = msg["msg_type"].asInt();
  if (type != kImage && type != kAudio && type != kFile) {
    return false;
  }
  const Json::Value& attach = msg["msg_attach"];
  // An attachment that already has a url is not uploaded again, even with a local path present.
  // One that is missing or not a string has no url and counts as needing the upload.
  return !attach.isString() || Attachment(msg)["url"].asString().empty();
}

// done may run before Upload returns, when not logged in or with a test driver attached, or later
// on worker_. Callers must cope with both.
void NimSdk::Upload(const std::string& local_file, const Callback& progress,
                    std::function<void(int code, const Json::Value& reply)> done) {
  if (state_ != State::kLoggedIn) {
    done(kNotLoggedIn, Json::Value(Json::objectValue));
    return;
  }
  if (NimTestDriver::IsAttached()) {
    Json::Value reply(Json::objectValue);
    const int code = NimTestDriver::Upload(local_file, &reply);
    // The driver gives no partial progress, so success is reported as one full step: a size of 500
    // gives 500 uploaded of 500.
    if (code == 200 && progress.cb != nullptr) {
      Json::Value report(Json::objectValue);
      report["uploaded"] = reply["size"];
      report["total"] = reply["size"];
      Reply(progress, 200, report);
    }
    done(code, reply);
    return;
  }
  NosUploader::Job job;
  job.local_file = local_file;
  job.account = account_;
  job.token = token_;
  if (progress.cb != nullptr) {
    // progress is captured by value, because the caller's reference may be gone when the upload
    // reports.
    job.progress = [this, progress](int64_t sent, int64_t total) {
      Json::Value report(Json::objectValue);
      report["uploaded"] = static_cast<Json::Int64>(sent);
      report["total"] = static_cast<Json::Int64>(total);
      Reply(progress, 200, report);
    };
  }
  job.done = [this, done = std::move(done)](int code, const Json::Value& reply) {
    // code and reply are copied into the posted task, since the reply reference need not outlive
    // this call.
    worker_.Post([done, code, reply] { done(code, reply); });
  };
  uploader_.Add(std::move(job));
}

void NimSdk::UploadThenSend(Json::Value params, const Callback& callback,
                            const Callback& progress) {
  const std::string local_file = params["msg"]["local_res_path"].asString();
  Upload(local_file, progress,
         [this, params, callback](int code, const Json::Value& reply) mutable {
           if (code != 200) {
             // A failed upload is completed as if it were a send_msg request, so it reaches the
             // caller the way a failed send does. The store's reply is dropped for an empty
             // object.
             Pending failed;
             failed.type = "send_msg";
             failed.message = std::make_shared<SentMessage>(params["msg"]);
             failed.callback = callback;
             Complete(std::move(failed), code, Json::Value(Json::objectValue));
             return;
           }
           Json::Value& msg = params["msg"];
           Json::Value attach = Attachment(msg);
           // Only keys the store returned are written and the rest stays: {"name"} plus a reply
           // with url and size gives name, url and size.
           for (const char* key : {"url", "md5", "size"}) {
             if (reply.isMember(key)) {
               attach[key] = reply[key];
             }
           }
           msg["msg_attach"] = Write(attach);
           SendMsg(params, callback.cb, callback.user_data);
         });
}

void NimSdk::UploadFile(const std::string& local_file, nim_json_cb cb, const void* user_data,
                        nim_json_cb prg_cb, const void* prg_user_data) {
  // Posting first means Upload reads state_, account_ and token_ on worker_. The path is copied,
  // as the caller's string may be gone by then.
  worker_.Post([this, local_file, callback = Callback{cb, user_data},
                progress = Callback{prg_cb, prg_user_data}] {
    Upload(local_file, progress,
           [this, callback](int code, const Json::Value& reply) { Reply(callback, code, reply); });
  });
}
