#pragma once

#include "platform/nbase/framework_qthread.h"

// One of the program's task threads: registers its number while its loop runs.
class BaseTaskThread : public nbase::FrameworkQThread {
  Q_OBJECT

public:
  BaseTaskThread(int number, const char* name);
  ~BaseTaskThread() override;

  int thread_number() const { return number_; }

protected:
  void Init() override;
  void Cleanup() override;

private:
  const int number_;
};
