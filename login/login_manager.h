#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "foundation/critical_section_lock.h"
#include "foundation/observer_list.h"
#include "foundation/request_generation.h"
#include "login/api/api_login.h"
#include "login/base_third_party_login.h"
#include "login/login_requests.h"
#include "platform/nbase/weak_callback.h"

// Owns the sign-in: the login request, the client configuration, the vendor tokens,
// then the forced vendors one after the other (the caller hears success or failure
// once) and the optional vendors in the background. Afterwards it follows which
// vendors are online, tells its observers, retries dropped vendors (and the IM
// account whose token was refused) with fresh tokens at growing intervals and
// logs vendors out. Each sign-in carries a request generation: replies and vendor
// answers of an earlier one are dropped.
class LoginManager : public nbase::SupportWeakCallback {
public:
  enum State { kSigningIn = 1, kLoggingOut = 2, kSignedIn = 3, kFailed = 4 };

  // Dropped vendors are tried again this long after the drop, then at doubling
  // intervals up to the longest while they stay failed.
  static constexpr int64_t kRetryIntervalUs = 3000000;
  static constexpr int64_t kMaxRetryIntervalUs = 30000000;
  // The service's code for a request outside a sign-in.
  static constexpr int kNotSignedInCode = 300;
  // How long a forced vendor may take before the sign-in fails as timed out.
  static constexpr int64_t kForcedVendorTimeoutUs = 20000000;

  using FailureReporter = std::function<void(ThirdPartyLoginType type, int code)>;

  static LoginManager& GetInstance();
  explicit LoginManager(std::shared_ptr<LoginRequests> requests);
  ~LoginManager() override;

  void SetApiPaths(const LoginApiPathTable& paths);
  void SetSource(const std::string& source);
  void SetVerifyCodeHost(const std::string& host);
  void SetThirdPartyAppKey(ThirdPartyLoginType type, const std::string& key);
  // Where vendor log-in failures are reported; the client log and log process by default.
  void SetFailureReporter(FailureReporter reporter);

  void LoginByPasswd(const std::string& mobile, const std::string& password,
                     LoginResultCallback on_success, LoginResultCallback on_failure,
                     const std::string& country_id);
  void LoginByCode(const std::string& mobile, const std::string& code,
                   LoginResultCallback on_success, LoginResultCallback on_failure,
                   const std::string& country_id);

  ObserverRemover RegisterLoginResultCallback(ThirdPartyLoginObserver observer);
  ObserverRemover RegisterLogoutCallback(ThirdPartyLoginObserver observer);

  // One vendor on demand, with fresh credentials.
  void LoginByType(ThirdPartyLoginType type, LoginResultCallback on_success,
                   LoginResultCallback on_failure);
  // Another account is about to sign in: every vendor of this one goes offline.
  void LogoutCurrentLogAccount();
  // The program quits: the service session ends, every vendor goes offline and later
  // vendor events are ignored.
  void LogoutAllClients();

  int GetState() const;
  std::vector<ThirdPartyLoginType> GetOnlineTypes() const;
  std::vector<ThirdPartyLoginType> GetFailedTypes() const;

private:
  using Ticket = RequestGeneration::Ticket;
  enum class SecretKind { kPassword, kCode };
  using ClientMap = std::map<ThirdPartyLoginType, BaseThirdPartyLogin*>;

  void StartSignIn(SecretKind kind, const std::string& mobile, const std::string& secret,
                   LoginResultCallback on_success, LoginResultCallback on_failure,
                   const std::string& country_id);
  bool IsCurrentSignIn(Ticket ticket) const;
  // Lets the login API leave the records alone for a reply of an earlier sign-in.
  StillWanted WantedFor(Ticket ticket);
  void OnLoginReply(Ticket ticket, int code, const std::u16string& message);
  void OnClientConfig(Ticket ticket, int code, const std::u16string& message,
                      const std::string& forced);
  void QueueForcedVendors(const std::string& forced);
  void AddNoForceLoginSys();
  void RegisterLoginCbs();
  void OnToken(Ticket ticket, int code, const std::u16string& message);
  void ForceLogin(Ticket ticket);
  bool IsCurrentStep(Ticket ticket, uint64_t step) const;
  void OnForcedSuccess(Ticket ticket, uint64_t step, BaseThirdPartyLogin* client);
  void OnForcedFailure(Ticket ticket, uint64_t step, BaseThirdPartyLogin* client, int code,
                       const std::u16string& message);
  void NoForceLogin(Ticket ticket);
  void FailSignIn(int code, const std::u16string& message);
  void LogoutVendorsOfAccount();
  void OnVendorLoginResult(int code, const std::u16string& message, ThirdPartyLoginType type);
  void OnVendorLogout(int code, const std::u16string& message, ThirdPartyLoginType type);
  // An observer for the vendor clients calling method on their own threads, until
  // the manager goes.
  ThirdPartyLoginObserver VendorObserver(void (LoginManager::*method)(int, const std::u16string&,
                                                                      ThirdPartyLoginType));
  // The first pass after delay_us, unless passes are under way.
  void ScheduleRetry(int64_t delay_us);
  void ScheduleNextRetry();
  void RefreshTokenAndRetry();
  void RetryFailedLogins();
  void ReportLoginFailed(BaseThirdPartyLogin* client, int code);
  void NoteAgoraOnline(BaseThirdPartyLogin* client);
  static std::vector<ThirdPartyLoginType> TypesOf(const ClientMap& clients);

  std::shared_ptr<LoginRequests> requests_;
  std::string login_path_;
  std::string logout_path_;
  std::string client_config_path_;
  std::string token_path_;
  std::string mobile_;
  std::string password_;
  std::string code_;
  std::string source_;
  LoginResultCallback on_success_;
  LoginResultCallback on_failure_;
  std::deque<BaseThirdPartyLogin*> forced_queue_;
  std::vector<BaseThirdPartyLogin*> optional_;
  ClientMap online_;
  ClientMap failed_;
  std::vector<BaseThirdPartyLogin*> sign_in_clients_;
  // The forced vendor being logged in and the number of its attempt.
  BaseThirdPartyLogin* forcing_ = nullptr;
  uint64_t force_step_ = 0;
  int state_ = kSignedIn;
  RequestGeneration generation_;
  nbase::WeakCallbackFlag retry_mark_;
  int64_t retry_delay_us_ = kRetryIntervalUs;
  mutable CriticalSectionLock lock_;
  ObserverList<ThirdPartyLoginObserver> login_observers_;
  ObserverList<ThirdPartyLoginObserver> logout_observers_;
  FailureReporter reporter_;
  // Lets the destructor wait for a vendor event already being handled and turn
  // away later ones: a vendor's thread may be inside the manager as it goes.
  std::shared_ptr<ObserverSlot> vendor_gate_ = std::make_shared<ObserverSlot>();
};
