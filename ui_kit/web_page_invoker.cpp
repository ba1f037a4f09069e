/*
 * Passes each page call on to the window, and does nothing or returns an empty string once that
 * window is gone.
 */
#include "ui_kit/web_page_invoker.h"

#include "ui_kit/web_page.h"

WebPageInvoker::WebPageInvoker(WebPage* window) : QObject(window), window_(window) {}

void WebPageInvoker::toGrabOrders() {
  if (window_) {
    window_->toGrabOrders();
  }
}

void WebPageInvoker::toCreateCourse() {
  if (window_) {
    window_->toCreateCourse();
  }
}

QString WebPageInvoker::getAuth() { return window_ ? window_->getAuth() : QString(); }
