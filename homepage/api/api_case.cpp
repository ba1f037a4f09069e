/*
 * Fetches pages of demands and picks one up through the service, handing each reply to a callback.
 * Both calls build an ApiRequest, and the lambda they send logs a nonzero code and then still runs
 * the callback, if one was given. List replies pass through ReadDemandList, which turns the JSON
 * rows into a map and gives an empty one on failure.
 */
#include "homepage/api/api_case.h"

#include "foundation/log_line.h"
#include "foundation/string_util.h"
#include "service/api/reply_members.h"
#include "service/api_request.h"

namespace {

using namespace ReplyMembers;

StudentCaseInfo ReadDemand(const Json::Value& row) {
  StudentCaseInfo demand;
  demand.demandId = Int32Of(row, "demandId");
  demand.name = WideOf(row, "name");
  demand.province = WideOf(row, "province");
  // This text is the key looked up in the reply, so it cannot be respelled on this side alone.
  demand.portraiUrl = TextOf(row, "portraiUrl");
  demand.grade = WideOf(row, "grade");
  demand.subject = WideOf(row, "subject");
  demand.comment = WideOf(row, "comment");
  demand.priceMax = DoubleOf(row, "priceMax");
  demand.priceMin = DoubleOf(row, "priceMin");
  demand.source = TextOf(row, "source");
  demand.remainSeconds = Int64Of(row, "remainSeconds");
  demand.pickedNum = Int32Of(row, "pickedNum");
  demand.isPicked = BoolOf(row, "isPicked");
  demand.teachDuration = WideOf(row, "teachDuration");
  demand.remainPicks = Int32Of(row, "remainPicks");
  return demand;
}

void LogCaseFailure(const char16_t* pattern, const ApiResult& result) {
  LOG_LINE(LV_ERR, pattern).AppendInt64(result.code).AppendString(result.GetMsg());
}

}  // namespace

StudentCaseInfoMap ReadDemandList(const ApiResult& result) {
  StudentCaseInfoMap demands;
  // A failed reply is replaced by a null value, which is no array, so both cases leave by the same
  // return.
  const Json::Value data = result.code == 0 ? result.GetData() : Json::Value();
  if (!data.isArray()) {
    return demands;
  }
  size_t taken = 0;
  for (const Json::Value& row : data) {
    if (taken == kMaxDemandsPerReply) {
      LOG_LINE(LV_WAR, u"demand list: more than {0} demands, the rest skipped")
          .AppendInt64(static_cast<int64_t>(kMaxDemandsPerReply));
      break;
    }
    // Counted before the object test, so skipped and duplicate rows use up the limit too: of 250
    // rows the first 200 are looked at.
    ++taken;
    if (!row.isObject()) {
      continue;
    }
    const StudentCaseInfo demand = ReadDemand(row);
    demands.emplace(demand.demandId, demand);
  }
  return demands;
}

void ApiGetDemandList(int page, int pageSize, DemandListCallback callback) {
  ApiRequest request;
  request.path = "/v3/demand/list";
  request.params = {
      {"page", IntToString(page)}, {"pagesize", IntToString(pageSize)}, {"status", "0"}};
  // The callback is captured by copy because the reply may arrive after this function has
  // returned.
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (result.code != 0) {
      LogCaseFailure(u"Get Case List Failed: {0}, msg: {1}", result);
    }
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()), ReadDemandList(result));
    }
  });
}

void ApiPickupDemand(int demandId, PickupDemandCallback callback) {
  ApiRequest request;
  request.method = ApiRequest::Method::kPut;
  request.path = "/v3/demand/pickup/" + IntToString(demandId);
  SendApiRequest(request, [callback](const ApiResult& result) {
    if (result.code != 0) {
      LogCaseFailure(u"Pick Case Failed: {0}, msg: {1}", result);
    }
    if (callback) {
      callback(result.code, UTF8ToUTF16(result.GetMsg()));
    }
  });
}
