/*
 * Runs a sign-in as a chain of asynchronous steps in which each reply handler starts the next:
 * login, client configuration, vendor tokens, forced vendors, then the optional ones. A ticket and
 * state_ decide whether a reply still counts, and force_step_ does the same for the answers of one
 * forced vendor. After success, vendor events move clients between online_ and failed_, and a
 * retry loop with its own cancel mark works through failed_. lock_ guards this state and is taken
 * again by methods called under it, so it has to be re-entrant; the sign-in callbacks run while it
 * is held.
 */
#include "login/login_manager.h"

#include <algorithm>
#include <set>
#include <utility>

#include <json/value.h>

#include "diagnostics/log/log_facade.h"
#include "foundation/critical_section_holder.h"
#include "foundation/json_parse.h"
#include "foundation/log_line.h"
#include "foundation/queued_on_gui.h"
#include "foundation/string_util.h"
#include "foundation/task_post.h"
#include "login/login_account_info.h"
#include "login/service_login_requests.h"
#include "login/third_party_logins.h"
#include "login/vendor_failure_report.h"
#include "login/vendor_login_codes.h"
#include "service/api_result.h"

namespace {

// Vendor names of the client configuration, in the order optional vendors start.
constexpr std::pair<const char*, ThirdPartyLoginType> kVendorNames[] = {
    {"agora", kLoginAgora},
    {"netease", kLoginNetease},
    {"zego", kLoginZego},
};

// The texts a failed login request shows in place of the service's own.
std::u16string LoginFailureMessage(int code, const std::u16string& message) {
  switch (code) {
    case 104:
      return u"账号与密码不匹配";
    case 103:
      return u"手机号尚未注册，请立即注册";
    case -1:
      return u"当前网络不稳定，请检查您的网络设置";
    case LoginManager::kNotSignedInCode:
      return u"您尚未登录维克萨乐，请先登录";
    default:
      return message;
  }
}

// Calls a one-shot callback taken out of its slot, so that it runs once.
void CallOnce(LoginResultCallback* slot, int code, const std::u16string& message) {
  // The slot is emptied before the call, so a callback that starts another sign-in can fill it
  // again without its new value being wiped on return.
  LoginResultCallback callback = std::move(*slot);
  *slot = nullptr;
  if (callback) {
    callback(code, message);
  }
}

}  // namespace

LoginManager& LoginManager::GetInstance() {
  static LoginManager manager(std::make_shared<ServiceLoginRequests>());
  return manager;
}

LoginManager::LoginManager(std::shared_ptr<LoginRequests> requests)
    : requests_(std::move(requests)), reporter_(&VendorFailureReport::Send) {}

// Handlers still queued on the task threads find their owner gone and do nothing.
LoginManager::~LoginManager() {
  // The gate goes first: it waits for a vendor event that is being handled and still needs the
  // members. Only then are the weak callbacks and the retry passes cut off.
  vendor_gate_->Retire();
  ResetWeakFlag();
  retry_mark_.Cancel();
}

void LoginManager::SetApiPaths(const LoginApiPathTable& paths) {
  auto path = [&paths](const char* name) {
    const auto found = paths.find(name);
    // A name absent from the table gives an empty path; for api_logout that makes LogoutAllClients
    // skip the service request.
    return found == paths.end() ? std::string() : found->second;
  };
  CriticalSectionHolder hold(lock_);
  login_path_ = path("api_login");
  client_config_path_ = path("api_client_config");
  token_path_ = path("api_get_token");
  logout_path_ = path("api_logout");
}

void LoginManager::SetSource(const std::string& source) {
  CriticalSectionHolder hold(lock_);
  source_ = source;
}

void LoginManager::SetVerifyCodeHost(const std::string& host) { CApiLogin::SetCodeHost(host); }

void LoginManager::SetThirdPartyAppKey(ThirdPartyLoginType type, const std::string& key) {
  if (BaseThirdPartyLogin* client = GetThirdPartyLogin(type)) {
    client->SetAppKey(key);
  }
}

void LoginManager::SetFailureReporter(FailureReporter reporter) {
  CriticalSectionHolder hold(lock_);
  reporter_ = std::move(reporter);
}

void LoginManager::LoginByPasswd(const std::string& mobile, const std::string& password,
                                 LoginResultCallback on_success, LoginResultCallback on_failure,
                                 const std::string& country_id) {
  LOG_LINE(LV_INF, u"LoginManager::LoginByPasswd.");
  StartSignIn(SecretKind::kPassword, mobile, password, std::move(on_success), std::move(on_failure),
              country_id);
}

void LoginManager::LoginByCode(const std::string& mobile, const std::string& code,
                               LoginResultCallback on_success, LoginResultCallback on_failure,
                               const std::string& country_id) {
  LOG_LINE(LV_INF, u"LoginManager::LoginByCode.");
  StartSignIn(SecretKind::kCode, mobile, code, std::move(on_success), std::move(on_failure),
              country_id);
}

void LoginManager::StartSignIn(SecretKind kind, const std::string& mobile,
                               const std::string& secret, LoginResultCallback on_success,
                               LoginResultCallback on_failure, const std::string& country_id) {
  CriticalSectionHolder hold(lock_);
  // Set before the logout below, so that vendor events it causes are dropped by the kSignedIn
  // checks in OnVendorLoginResult and OnVendorLogout.
  state_ = kSigningIn;
  // The same mobile and secret keep the vendors that are online, and the later steps skip them. A
  // change of kind counts as a change too: after a password sign-in code_ is empty, so the same
  // mobile with code 1234 logs the vendors out first.
  const std::string& stored = kind == SecretKind::kPassword ? password_ : code_;
  if (mobile != mobile_ || secret != stored) {
    LogoutCurrentLogAccount();
  }
  // The callbacks of a sign-in still under way are never called.
  on_success_ = std::move(on_success);
  on_failure_ = std::move(on_failure);
  mobile_ = mobile;
  password_ = kind == SecretKind::kPassword ? secret : std::string();
  code_ = kind == SecretKind::kCode ? secret : std::string();
  // Forgotten only after the logout above, which still needs forcing_ to find a vendor caught
  // halfway.
  forcing_ = nullptr;
  ++force_step_;
  const Ticket ticket = generation_.Next();
  requests_->Login(login_path_, mobile_, password_, code_, source_, country_id,
                   ToWeakCallback([this, ticket](int code, const std::u16string& message) {
                     OnLoginReply(ticket, code, message);
                   }),
                   WantedFor(ticket));
}

StillWanted LoginManager::WantedFor(Ticket ticket) {
  return ToWeakCallback([this, ticket]() {
    CriticalSectionHolder hold(lock_);
    return IsCurrentSignIn(ticket);
  });
}

// Callers hold lock_. The state is checked as well as the ticket, since a failed attempt keeps its
// ticket: FailSignIn sets kFailed without drawing a new one.
bool LoginManager::IsCurrentSignIn(Ticket ticket) const {
  return state_ == kSigningIn && generation_.IsCurrent(ticket);
}

void LoginManager::OnLoginReply(Ticket ticket, int code, const std::u16string& message) {
  CriticalSectionHolder hold(lock_);
  if (!IsCurrentSignIn(ticket)) {
    return;
  }
  if (code != 0) {
    LOG_LINE(LV_ERR, u"LoginManager::ApiLogin error,mobile: {0}, code: {1}, msg: {2}")
        .AppendString(mobile_)
        .AppendInt64(code)
        .Append(message);
    FailSignIn(code, LoginFailureMessage(code, message));
    return;
  }
  requests_->GetClientConfig(client_config_path_,
                             ToWeakCallback([this, ticket](int code, const std::u16string& message,
                                                           const std::string& forced) {
                               OnClientConfig(ticket, code, message, forced);
                             }));
}

void LoginManager::OnClientConfig(Ticket ticket, int code, const std::u16string& message,
                                  const std::string& forced) {
  CriticalSectionHolder hold(lock_);
  if (!IsCurrentSignIn(ticket)) {
    return;
  }
  if (code != 0) {
    LOG_LINE(LV_ERR, u"LoginManager::GetClientConfig error, code: {0}, msg: {1}")
        .AppendInt64(code)
        .Append(message);
    FailSignIn(code, message);
    return;
  }
  // online_ is not cleared with these lists: vendors kept from a sign-in with the same credentials
  // stay in it and are passed over by both fillers.
  forced_queue_.clear();
  optional_.clear();
  sign_in_clients_.clear();
  failed_.clear();
  // The order matters: the optional list is what the forced queue leaves over, and the observers
  // go to the clients both have put in sign_in_clients_.
  QueueForcedVendors(forced);
  AddNoForceLoginSys();
  RegisterLoginCbs();
  requests_->GetToken(token_path_,
                      ToWeakCallback([this, ticket](int code, const std::u16string& message) {
                        OnToken(ticket, code, message);
                      }),
                      WantedFor(ticket));
}

// Each sign-in classifies the vendors anew from its own configuration.
void LoginManager::QueueForcedVendors(const std::string& forced) {
  Json::Value names;
  // Text that is not a JSON array forces nothing, so the installed vendors not yet online all
  // become optional and the sign-in succeeds as soon as the token request does.
  if (!ParseJson(forced, &names) || !names.isArray()) {
    return;
  }
  std::set<ThirdPartyLoginType> queued;
  // For ["zego","agora","zego"], with all clients installed and none online, zego and then agora
  // are queued, the second zego is refused by the set, and netease is left to AddNoForceLoginSys.
  for (const Json::Value& entry : names) {
    const std::string name = entry.isString() ? entry.asString() : ToCompactJson(entry);
    const auto* known = std::find_if(std::begin(kVendorNames), std::end(kVendorNames),
                                     [&name](const auto& vendor) { return name == vendor.first; });
    if (known == std::end(kVendorNames)) {
      LOG_LINE(LV_ERR, u"LoginManager::GetClientConfig can't find login client: [{0}]")
          .AppendString(name);
      continue;
    }
    BaseThirdPartyLogin* client = GetThirdPartyLogin(known->second);
    if (online_.count(known->second) != 0 || client == nullptr ||
        !queued.insert(known->second).second) {
      continue;
    }
    forced_queue_.push_back(client);
    sign_in_clients_.push_back(client);
  }
}

void LoginManager::AddNoForceLoginSys() {
  for (const auto& vendor : kVendorNames) {
    BaseThirdPartyLogin* client = GetThirdPartyLogin(vendor.second);
    const bool forced =
        std::find(forced_queue_.begin(), forced_queue_.end(), client) != forced_queue_.end();
    if (client == nullptr || forced || online_.count(vendor.second) != 0) {
      continue;
    }
    optional_.push_back(client);
    sign_in_clients_.push_back(client);
  }
}

void LoginManager::RegisterLoginCbs() {
  for (BaseThirdPartyLogin* client : sign_in_clients_) {
    client->SetLoginResultObserver(VendorObserver(&LoginManager::OnVendorLoginResult));
    client->SetLogoutObserver(VendorObserver(&LoginManager::OnVendorLogout));
  }
}

ThirdPartyLoginObserver LoginManager::VendorObserver(
    void (LoginManager::*method)(int, const std::u16string&, ThirdPartyLoginType)) {
  // The lambda holds its own share of the gate, so Enter can still be asked after the manager is
  // gone; it then refuses and this is not touched. Each successful Enter needs its Leave, which
  // the destructor waits for.
  return [this, method, gate = vendor_gate_](int code, const std::u16string& message,
                                             ThirdPartyLoginType type) {
    if (gate->Enter()) {
      (this->*method)(code, message, type);
      gate->Leave();
    }
  };
}

void LoginManager::OnToken(Ticket ticket, int code, const std::u16string& message) {
  CriticalSectionHolder hold(lock_);
  if (!IsCurrentSignIn(ticket)) {
    return;
  }
  if (code != 0) {
    LOG_LINE(LV_ERR, u"LoginManager::GetThirdPartyToken error, code: {0}, msg: {1}")
        .AppendInt64(code)
        .Append(message);
    FailSignIn(code, message);
    return;
  }
  ForceLogin(ticket);
}

// Takes one vendor from the queue per call; OnForcedSuccess calls it again, and the call that
// finds the queue empty completes the sign-in. With zego and agora queued it runs three times.
void LoginManager::ForceLogin(Ticket ticket) {
  if (forced_queue_.empty()) {
    forcing_ = nullptr;
    // Set before the callback, so a caller asking GetState there sees kSignedIn, and before the
    // optional logins, whose answers count only in that state.
    state_ = kSignedIn;
    CallOnce(&on_success_, 0, u"");
    on_failure_ = nullptr;
    NoForceLogin(ticket);
    return;
  }
  BaseThirdPartyLogin* client = forced_queue_.front();
  forced_queue_.pop_front();
  forcing_ = client;
  // The answer and the timer both carry this number. If the first vendor is step 5 and answers in
  // time, the second becomes step 6 and the first timer, firing at 20 seconds, no longer matches.
  // After the last vendor the number stays, and it is state_ that turns the timer away.
  const uint64_t step = ++force_step_;
  // A vendor that never answers fails the sign-in instead of holding it for ever.
  PostDelayedOnGui(
      *this,
      [this, ticket, step, client]() {
        OnForcedFailure(ticket, step, client, VendorLoginCodes::kTimedOut,
                        VendorLoginCodes::Message(VendorLoginCodes::kTimedOut));
      },
      kForcedVendorTimeoutUs);
  // A client that is already logged in may answer inside this call, as NeteaseLogin does, which is
  // why forcing_ and the step are set first.
  client->Login(
      ToWeakCallback([this, ticket, step, client](int, const std::u16string&) {
        OnForcedSuccess(ticket, step, client);
      }),
      ToWeakCallback([this, ticket, step, client](int code, const std::u16string& message) {
        OnForcedFailure(ticket, step, client, code, message);
      }));
}

bool LoginManager::IsCurrentStep(Ticket ticket, uint64_t step) const {
  return IsCurrentSignIn(ticket) && step == force_step_;
}

void LoginManager::NoteAgoraOnline(BaseThirdPartyLogin* client) {
  const uint32_t uid = client->GetUid();
  LOG_LINE(LV_INF, u"LoginManager::ForceLogin agora login success,uid: {0}").AppendInt64(uid);
  GetLoginAccountInfo().SetAgoraUid(uid);
  LogFacade::GetInstance().DeleteAgoraLog();
}

void LoginManager::OnForcedSuccess(Ticket ticket, uint64_t step, BaseThirdPartyLogin* client) {
  CriticalSectionHolder hold(lock_);
  if (!IsCurrentStep(ticket, step)) {
    return;
  }
  const ThirdPartyLoginType type = client->GetLoginType();
  if (type == kLoginAgora) {
    NoteAgoraOnline(client);
  } else {
    LOG_LINE(LV_INF, u"LoginManager::ForceLogin {0} login success.").AppendInt64(type);
  }
  // Recorded before the next vendor starts, so a later failure finds it here and
  // LogoutVendorsOfAccount takes it offline too.
  online_[type] = client;
  ForceLogin(ticket);
}

void LoginManager::OnForcedFailure(Ticket ticket, uint64_t step, BaseThirdPartyLogin* client,
                                   int code, const std::u16string& message) {
  CriticalSectionHolder hold(lock_);
  if (!IsCurrentStep(ticket, step)) {
    return;
  }
  const ThirdPartyLoginType type = client->GetLoginType();
  LOG_LINE(LV_ERR, u"LoginManager::ForceLogin {0} login failed, code: {1}, msg: {2}")
      .AppendInt64(type)
      .AppendInt64(code)
      .Append(message);
  // Kept through FailSignIn, so GetFailedTypes still names this vendor until an account logout or
  // the next client configuration clears the map.
  failed_[type] = client;
  ReportLoginFailed(client, code);
  FailSignIn(code, message);
}

void LoginManager::NoForceLogin(Ticket ticket) {
  // A copy, because a client may answer inside Login and what follows could change optional_
  // during the loop.
  const std::vector<BaseThirdPartyLogin*> optional = optional_;
  for (BaseThirdPartyLogin* client : optional) {
    LOG_LINE(LV_INF, u"LoginManager::NoForceLogin {0} login...")
        .AppendInt64(client->GetLoginType());
    client->Login(ToWeakCallback([this, ticket, client](int, const std::u16string&) {
                    CriticalSectionHolder hold(lock_);
                    // By now ForceLogin has finished the chain, so the check asks for kSignedIn
                    // where IsCurrentSignIn would ask for kSigningIn; the ticket keeps out answers
                    // of an earlier sign-in.
                    if (state_ != kSignedIn || !generation_.IsCurrent(ticket)) {
                      return;
                    }
                    // ZEGO reports nothing to the observers: count it online here.
                    online_[client->GetLoginType()] = client;
                    failed_.erase(client->GetLoginType());
                    if (client->GetLoginType() == kLoginAgora) {
                      LogFacade::GetInstance().DeleteAgoraLog();
                    }
                  }),
                  ToWeakCallback([this, client](int code, const std::u16string&) {
                    // The caller is not told, as the sign-in has already succeeded. This path only
                    // reports; entries in failed_ come from OnVendorLoginResult.
                    CriticalSectionHolder hold(lock_);
                    ReportLoginFailed(client, code);
                  }));
  }
}

// Nothing half-signed stays behind: every vendor this attempt brought online goes
// offline again before the caller hears of the failure.
void LoginManager::FailSignIn(int code, const std::u16string& message) {
  // The state changes first, so events from the vendors going offline are ignored; the new step
  // number turns away a late answer of the forced vendor. on_success_ is dropped before the caller
  // is told, as that call may start another sign-in.
  state_ = kFailed;
  LogoutVendorsOfAccount();
  ++force_step_;
  on_success_ = nullptr;
  CallOnce(&on_failure_, code, message);
}

void LoginManager::LogoutVendorsOfAccount() {
  for (const auto& entry : online_) {
    LOG_LINE(LV_INF, u"LoginManager::LogoutCurrentLogAccount, type: {0}, id: {1}")
        .AppendInt64(entry.first)
        .AppendString(entry.second->GetAccount());
    entry.second->LogoutForAccountChange();
  }
  // A forced vendor may have logged in while its success is still waiting to be handled, so it is
  // not in online_ yet; without this it would stay online for the failed or former account.
  if (forcing_ != nullptr && online_.count(forcing_->GetLoginType()) == 0 && forcing_->IsLogin()) {
    forcing_->LogoutForAccountChange();
  }
  online_.clear();
  forcing_ = nullptr;
}

void LoginManager::OnVendorLoginResult(int code, const std::u16string& message,
                                       ThirdPartyLoginType type) {
  // During a sign-in the callbacks given by ForceLogin do the bookkeeping, so vendor events count
  // only once the state is kSignedIn.
  CriticalSectionHolder hold(lock_);
  BaseThirdPartyLogin* client = GetThirdPartyLogin(type);
  if (state_ != kSignedIn || client == nullptr) {
    return;
  }
  if (type == kLoginAgora) {
    GetLoginAccountInfo().SetAgoraUid(client->GetUid());
  }
  if (code == 0) {
    LOG_LINE(LV_INF, u"LoginManager::RegisterLoginCbs {0} Login Success. ").AppendInt64(type);
    online_.emplace(type, client);
    failed_.erase(type);
  } else {
    LOG_LINE(LV_ERR, u"LoginManager::RegisterLoginCbs {0} Login failed. ").AppendInt64(type);
    failed_.emplace(type, client);
    online_.erase(type);
    // The IM layer's own re-login ends at a refused token: a fresh one is fetched at once.
    if (type == kLoginNetease && code == VendorLoginCodes::kPasswordMismatch) {
      // No delay, since only a new token can help; the client is already in failed_, which
      // RetryFailedLogins reads.
      ScheduleRetry(0);
    }
  }
  login_observers_.Notify(code, message, client->GetLoginType());
}

void LoginManager::OnVendorLogout(int code, const std::u16string& message,
                                  ThirdPartyLoginType type) {
  CriticalSectionHolder hold(lock_);
  BaseThirdPartyLogin* client = GetThirdPartyLogin(type);
  if (state_ != kSignedIn || client == nullptr) {
    return;
  }
  LOG_LINE(LV_ERR, u"LoginManager::RegisterLoginCbs {0} Logout. GlobalLogErrorCode code: {1}")
      .AppendInt64(type)
      .AppendInt64(code);
  // The IM layer logs in again by itself; a sign-in elsewhere is not fought over.
  if (type != kLoginNetease && code != VendorLoginCodes::kOtherDevice) {
    // The IM account stays in online_ after a drop, and so does a vendor displaced by another
    // device. Any other drop, say of Agora, moves the client to failed_ and is retried after 3
    // seconds. The observers hear of it in each case.
    online_.erase(type);
    failed_.emplace(type, client);
    ScheduleRetry(kRetryIntervalUs);
  }
  logout_observers_.Notify(code, message, client->GetLoginType());
}

// Each pass fetches fresh tokens for the account, which may end older ones: the
// passes back off while the vendors stay failed.
void LoginManager::ScheduleRetry(int64_t delay_us) {
  // One chain of passes at a time: a second vendor dropping meanwhile only joins failed_ and is
  // picked up by the next pass.
  if (retry_mark_.HasUsed()) {
    return;
  }
  retry_delay_us_ = kRetryIntervalUs;
  PostDelayedTask(kThreadUiHelper, retry_mark_.ToWeakCallback([this]() { RefreshTokenAndRetry(); }),
                  delay_us);
}

void LoginManager::ScheduleNextRetry() {
  const int64_t delay_us = retry_delay_us_;
  // Starting from 3 seconds the waits run 3, 6, 12, 24 and then 30, since 48 is over the cap. The
  // value read before doubling is the one used now.
  retry_delay_us_ = std::min(delay_us * 2, kMaxRetryIntervalUs);
  PostDelayedTask(kThreadUiHelper, retry_mark_.ToWeakCallback([this]() { RefreshTokenAndRetry(); }),
                  delay_us);
}

void LoginManager::RefreshTokenAndRetry() {
  std::string path;
  {
    CriticalSectionHolder hold(lock_);
    path = token_path_;
  }
  requests_->GetToken(path, retry_mark_.ToWeakCallback([this](int code, const std::u16string&) {
    if (code == 0) {
      RetryFailedLogins();
      return;
    }
    CriticalSectionHolder hold(lock_);
    // The sign-in itself has ended: the service's answer leads the teacher back to the
    // login window, and no token will come.
    if (code == kNotSignedInCode) {
      LOG_LINE(LV_ERR, u"LoginManager::RefreshTokenAndRetry: the sign-in has ended");
      retry_mark_.Cancel();
      return;
    }
    ScheduleNextRetry();
  }),
                      retry_mark_.ToWeakCallback([this]() { return GetState() == kSignedIn; }));
}

void LoginManager::RetryFailedLogins() {
  CriticalSectionHolder hold(lock_);
  // A pass that logs vendors in plans another one whatever comes of it, so the chain stops here:
  // once the last vendor is back, one more token is fetched and failed_ is found empty.
  if (failed_.empty() || state_ != kSignedIn) {
    // Cancelled rather than merely not continued, so that ScheduleRetry can begin a new chain at
    // the next drop.
    retry_mark_.Cancel();
    return;
  }
  // The logins get no callbacks: results come through OnVendorLoginResult, which erases from
  // failed_, possibly inside Login, hence the copy.
  const ClientMap failed = failed_;
  for (const auto& entry : failed) {
    entry.second->Login(nullptr, nullptr);
  }
  ScheduleNextRetry();
}

void LoginManager::ReportLoginFailed(BaseThirdPartyLogin* client, int code) {
  if (reporter_) {
    reporter_(client->GetLoginType(), code);
  }
}

ObserverRemover LoginManager::RegisterLoginResultCallback(ThirdPartyLoginObserver observer) {
  return login_observers_.Add(std::move(observer));
}

ObserverRemover LoginManager::RegisterLogoutCallback(ThirdPartyLoginObserver observer) {
  return logout_observers_.Add(std::move(observer));
}

void LoginManager::LoginByType(ThirdPartyLoginType type, LoginResultCallback on_success,
                               LoginResultCallback on_failure) {
  LOG_LINE(LV_INF, u"LoginManager::LoginByType {0} strat login... ").AppendInt64(type);
  std::string path;
  {
    CriticalSectionHolder hold(lock_);
    path = token_path_;
  }
  requests_->GetToken(
      path,
      ToWeakCallback([this, type, on_success, on_failure](int code, const std::u16string& message) {
        CriticalSectionHolder hold(lock_);
        // Without a token the vendor is left as it was: it stays in online_ and only on_failure
        // hears of it.
        if (code != 0) {
          if (on_failure) {
            on_failure(code, message);
          }
          return;
        }
        online_.erase(type);
        if (BaseThirdPartyLogin* client = GetThirdPartyLogin(type)) {
          client->Login(on_success, on_failure);
        }
      }),
      nullptr);
}

void LoginManager::LogoutCurrentLogAccount() {
  CriticalSectionHolder hold(lock_);
  forced_queue_.clear();
  optional_.clear();
  sign_in_clients_.clear();
  // Emptying failed_ also winds down the retries: a pass that finds nothing in it cancels the
  // chain.
  failed_.clear();
  LogoutVendorsOfAccount();
}

void LoginManager::LogoutAllClients() {
  CriticalSectionHolder hold(lock_);
  // The service session ends with the program, so its token is of no use to anyone.
  if (state_ == kSignedIn && !logout_path_.empty()) {
    requests_->Logout(logout_path_);
  }
  // Changed only after the check above, which needs the old state. The new state and the dropped
  // generation then turn away late replies and the vendor events that the logouts below set off.
  state_ = kLoggingOut;
  generation_.Drop();
  retry_mark_.Cancel();
  // Logout rather than LogoutForAccountChange: NeteaseLogin, for one, passes its port a different
  // kind of logout for each.
  for (const auto& entry : online_) {
    entry.second->Logout();
  }
  if (forcing_ != nullptr && online_.count(forcing_->GetLoginType()) == 0 && forcing_->IsLogin()) {
    forcing_->Logout();
  }
  online_.clear();
  failed_.clear();
  forcing_ = nullptr;
}

int LoginManager::GetState() const {
  CriticalSectionHolder hold(lock_);
  return state_;
}

// The types come out in ascending order, as the map is keyed by them. Callers hold lock_ while the
// map is read.
std::vector<ThirdPartyLoginType> LoginManager::TypesOf(const ClientMap& clients) {
  std::vector<ThirdPartyLoginType> types;
  for (const auto& entry : clients) {
    types.push_back(entry.first);
  }
  return types;
}

std::vector<ThirdPartyLoginType> LoginManager::GetOnlineTypes() const {
  CriticalSectionHolder hold(lock_);
  return TypesOf(online_);
}

std::vector<ThirdPartyLoginType> LoginManager::GetFailedTypes() const {
  CriticalSectionHolder hold(lock_);
  return TypesOf(failed_);
}
