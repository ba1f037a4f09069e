#pragma once

#include <string>

#include <json/value.h>

// Reads a reply of the cloud store as JSON. Its own bounded parse because the
// platform layer stands below foundation's parse helper: the store's replies
// are flat, so nesting deeper than kQiniuMaxReplyDepth fails the read instead
// of recursing on (or throwing out of) the transfer thread.
constexpr int kQiniuMaxReplyDepth = 32;
bool QiniuReadReply(const std::string& text, Json::Value* reply);
