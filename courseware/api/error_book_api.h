#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "foundation/records/error_book_item.h"

using FindErrorBookCallback =
    std::function<void(int code, const std::u16string& msg, ErrorBookItem item)>;
using DeleteErrorBookCallback = std::function<void(int code, const std::u16string& msg)>;

// One error book with its page addresses; the item is read whatever the code.
void ApiFindErrorBook(int64_t id, FindErrorBookCallback callback);
void ApiDeleteErrorBook(int64_t id, DeleteErrorBookCallback callback);
