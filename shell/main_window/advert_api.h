#pragma once

#include <functional>
#include <string>
#include <vector>

#include "service/api_result.h"

// code, message and the parallel lists of picture and link URLs (always of one length).
using AdvertCallback = std::function<void(
    int code, std::u16string msg, std::vector<std::string> images, std::vector<std::string> urls)>;

enum class AdvertKind { kPop, kBanner };

struct AdvertList {
  std::vector<std::string> images;
  std::vector<std::string> urls;
};

// The adverts of a reply; empty unless the reply succeeded with an array of data.
AdvertList ReadAdverts(const ApiResult& result, AdvertKind kind);

// GET on the poster host; the callback runs later on the UI-helper thread, on
// failure too (with empty lists).
void ApiGetPopAdverts(AdvertCallback callback);
void ApiGetBannerAdverts(AdvertCallback callback);
