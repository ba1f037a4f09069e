/*
 * Issues tickets from a counter that Drop leaves alone, so a ticket given before Drop never
 * becomes current again.
 */
#include "foundation/request_generation.h"

RequestGeneration::Ticket RequestGeneration::Next() {
  std::lock_guard<std::mutex> hold(lock_);
  current_ = ++issued_;
  return current_;
}

bool RequestGeneration::IsCurrent(Ticket ticket) const {
  std::lock_guard<std::mutex> hold(lock_);
  return ticket != 0 && ticket == current_;
}

void RequestGeneration::Drop() {
  std::lock_guard<std::mutex> hold(lock_);
  current_ = 0;
}
