#pragma once

namespace nim {

// The IM service's result codes, as its SDK reports them to every callback.
enum NIMResCode {
  kNIMResSuccess = 200,
};

}  // namespace nim
