#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace nbase {

// The token whose lifetime weak callbacks test.
struct WeakFlag {};

// A callable tied to an owner's lifetime flag: once the flag is gone the call does
// nothing (and a call with a result gives a default value). Copies may be called
// from any thread; the flag is tested just before each call.
template <typename T>
class WeakCallback {
public:
  WeakCallback(std::weak_ptr<WeakFlag> flag, T callback)
      : flag_(std::move(flag)), callback_(std::move(callback)) {}

  // Lets a callback made from a lambda travel as, say, WeakCallback<std::function<void()>>.
  template <typename U, typename = std::enable_if_t<!std::is_same_v<U, T> &&
                                                    std::is_constructible_v<T, const U&>>>
  WeakCallback(const WeakCallback<U>& other) : flag_(other.flag_), callback_(other.callback_) {}

  template <typename... Args>
  std::invoke_result_t<T&, Args...> operator()(Args&&... args) const {
    if (flag_.expired()) {
      return std::invoke_result_t<T&, Args...>();
    }
    return callback_(std::forward<Args>(args)...);
  }

  bool Expired() const { return flag_.expired(); }

private:
  template <typename U>
  friend class WeakCallback;

  std::weak_ptr<WeakFlag> flag_;
  mutable T callback_;
};

// Gives an object a lifetime flag from which weak callbacks are made. A copy of the
// object has a flag of its own.
class SupportWeakCallback {
public:
  SupportWeakCallback() = default;
  SupportWeakCallback(const SupportWeakCallback& /*other*/) {}
  SupportWeakCallback& operator=(const SupportWeakCallback& /*other*/) { return *this; }
  virtual ~SupportWeakCallback() = default;

  template <typename F>
  WeakCallback<std::decay_t<F>> ToWeakCallback(F&& callback) const {
    return WeakCallback<std::decay_t<F>>(GetWeakFlag(), std::forward<F>(callback));
  }

  // The flag is made on first use; threads that ask at once all get the one that
  // was stored first. No lock of its own: every record and widget carries one.
  std::weak_ptr<WeakFlag> GetWeakFlag() const {
    std::shared_ptr<WeakFlag> flag = std::atomic_load(&flag_);
    if (!flag) {
      auto made = std::make_shared<WeakFlag>();
      flag = std::atomic_compare_exchange_strong(&flag_, &flag, made) ? made : flag;
    }
    return flag;
  }

protected:
  // Expires every callback made so far; later ones get a fresh flag.
  void ResetWeakFlag() { std::atomic_exchange(&flag_, std::shared_ptr<WeakFlag>()); }

  bool HasWeakFlag() const { return std::atomic_load(&flag_) != nullptr; }

private:
  // Read and written only through the atomic shared_ptr functions.
  mutable std::shared_ptr<WeakFlag> flag_;
};

// A flag on its own: cancelling it makes every callback made from it do nothing,
// which is how a repeating task is stopped.
class WeakCallbackFlag final : public SupportWeakCallback {
public:
  void Cancel() { ResetWeakFlag(); }
  // True while callbacks made since the last Cancel may still run.
  bool HasUsed() const { return HasWeakFlag(); }
};

}  // namespace nbase
