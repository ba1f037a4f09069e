/*
 * Checks a registry that maps reply codes to handlers, where AddHandler returns a closure that
 * removes just that registration. The closure may be called twice, after the registry is gone, or
 * from inside a running handler.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "service/api_error_callback.h"

namespace {

ApiResult WithCode(int code) {
  ApiResult result;
  result.code = code;
  result.parsed = true;
  return result;
}

TEST(ApiErrorCallbackTest, HandlersRunForTheirCodeOnly) {
  ApiErrorCallback registry;
  int first = 0;
  int second = 0;
  registry.AddHandler(300, [&](const ApiResult&) { ++first; });
  registry.AddHandler(300, [&](const ApiResult&) { ++second; });
  registry.Dispatch(WithCode(300));
  registry.Dispatch(WithCode(0));
  registry.Dispatch(WithCode(301));
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(ApiErrorCallbackTest, RemovalClosureRemovesOnce) {
  ApiErrorCallback registry;
  int kept = 0;
  int removed = 0;
  registry.AddHandler(300, [&](const ApiResult&) { ++kept; });
  auto remove = registry.AddHandler(300, [&](const ApiResult&) { ++removed; });
  remove();
  remove();
  registry.Dispatch(WithCode(300));
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(removed, 0);
}

TEST(ApiErrorCallbackTest, OldClosureNeverRemovesALaterHandler) {
  ApiErrorCallback registry;
  int later = 0;
  auto removeOld = registry.AddHandler(300, [](const ApiResult&) {});
  removeOld();
  // Without address sanitizing the later handler's copy lands where the old one was.
  registry.AddHandler(300, [&](const ApiResult&) { ++later; });
  removeOld();
  registry.Dispatch(WithCode(300));
  EXPECT_EQ(later, 1);
}

TEST(ApiErrorCallbackTest, RemovalAfterRegistryIsGoneDoesNothing) {
  // Declared outside the block so that it outlives the registry; the closure must not touch the
  // destroyed object.
  std::function<void()> remove;
  {
    ApiErrorCallback registry;
    remove = registry.AddHandler(1, [](const ApiResult&) {});
  }
  remove();
}

TEST(ApiErrorCallbackTest, HandlerMayChangeTheRegistryWhileDispatched) {
  ApiErrorCallback registry;
  int added = 0;
  std::function<void()> removeSelf;
  removeSelf = registry.AddHandler(300, [&](const ApiResult&) {
    // A handler added during a dispatch first runs in the next one: the first Dispatch leaves
    // added at 0 and the second makes it 1. The inner lambda refers to the test's own variable, so
    // it stays valid after removeSelf drops the handler that created it.
    registry.AddHandler(300, [&](const ApiResult&) { ++added; });
    removeSelf();
  });
  registry.Dispatch(WithCode(300));
  registry.Dispatch(WithCode(300));
  EXPECT_EQ(added, 1);
}

}  // namespace
