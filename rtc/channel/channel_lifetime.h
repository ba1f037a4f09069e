#pragma once

#include <memory>
#include <utility>

// The lifetime of a channel, which is always owned through std::shared_ptr: a
// vendor result bound with Bind holds the channel alive while it runs and does
// nothing once the channel is gone, so a late result never meets a freed channel.
class ChannelLifetime : public std::enable_shared_from_this<ChannelLifetime> {
public:
  virtual ~ChannelLifetime() = default;

protected:
  template <typename F>
  auto Bind(F function) const {
    return [weak = weak_from_this(), function](auto&&... args) {
      if (const auto self = weak.lock()) {
        function(std::forward<decltype(args)>(args)...);
      }
    };
  }
};
