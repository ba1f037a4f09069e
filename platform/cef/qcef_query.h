#pragma once

#include <QString>
#include <functional>
#include <memory>

// One query that a page sent; answering it reaches the page's callback. Copies
// share the answer, which is given at most once.
class QCefQuery {
public:
  using Responder = std::function<void(bool success, const QString& response, int error)>;

  QCefQuery(const QString& request, Responder responder);

  QString reqeust() const;
  void responseSuccess(const QString& response) const;
  void responseFailure(int error, const QString& message) const;

private:
  struct Shared {
    QString request;
    Responder responder;
    bool answered = false;
  };
  void Answer(bool success, const QString& response, int error) const;

  std::shared_ptr<Shared> shared_;
};
