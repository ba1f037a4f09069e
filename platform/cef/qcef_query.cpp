/*
 * Keeps a request and the function that answers it in one block shared by the copies, so an answer
 * through one copy closes them all.
 */
#include "platform/cef/qcef_query.h"

QCefQuery::QCefQuery(const QString& request, Responder responder)
    : shared_(std::make_shared<Shared>()) {
  shared_->request = request;
  shared_->responder = std::move(responder);
}

QString QCefQuery::reqeust() const { return shared_->request; }

void QCefQuery::responseSuccess(const QString& response) const { Answer(true, response, 0); }

void QCefQuery::responseFailure(int error, const QString& message) const {
  Answer(false, message, error);
}

void QCefQuery::Answer(bool success, const QString& response, int error) const {
  if (shared_->answered) {
    return;
  }
  // Set before the responder runs, so an answer given from inside it is ignored.
  shared_->answered = true;
  if (shared_->responder) {
    shared_->responder(success, response, error);
  }
}
