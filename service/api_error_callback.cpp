#include "service/api_error_callback.h"

#include <vector>

ApiErrorCallback& ApiErrorCallback::GetInstance()
{
    static ApiErrorCallback instance;
    return instance;
}

std::function<void()> ApiErrorCallback::AddHandler(int code, const Handler& handler)
{
    auto copy = std::make_shared<Handler>(handler);
    auto id = reinterpret_cast<intptr_t>(copy.get());
    {
        std::lock_guard<std::mutex> hold(lock_);
        handlers_[code][id] = copy;
    }
    return ToWeakCallback([this, code, id]() { RemoveHandler(code, id); });
}

void ApiErrorCallback::RemoveHandler(int code, intptr_t id)
{
    std::lock_guard<std::mutex> hold(lock_);
    auto it = handlers_.find(code);
    if (it != handlers_.end()) {
        it->second.erase(id);
    }
}

void ApiErrorCallback::Dispatch(ApiResult result)
{
    std::vector<std::shared_ptr<Handler>> snapshot;
    {
        std::lock_guard<std::mutex> hold(lock_);
        auto it = handlers_.find(result.code);
        if (it == handlers_.end()) {
            return;
        }
        for (const auto& entry : it->second) {
            snapshot.push_back(entry.second);
        }
    }
    for (const auto& handler : snapshot) {
        (*handler)(result);
    }
}
