#pragma once

#include <QObject>
#include <cstdint>
#include <string>

#include "foundation/records/my_student_info.h"
#include "platform/nbase/weak_callback.h"

class QWidget;

// The student pages' service: a student's details, handed on as a signal, and
// the card widget for each notice card code. Keeps no data. GUI thread.
class MyStudentManager : public QObject, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr char kShowErrorbookCode[] = "421310";
  static constexpr char kRemindErrorbookCode[] = "021000";

  static MyStudentManager* GetInstance();

  // One emission of SignalGetStudentDetailInfoResult per call, failures too;
  // the record's parentId is always the asked id.
  void GetStudentDetailInfo(int64_t student_id);
  // The card for the code; the caller owns it.
  static QWidget* CreateStudentCard(StuCardInfo card);

signals:
  void SignalGetStudentDetailInfoResult(int code, std::u16string msg, MyStudentInfo& student);

private:
  MyStudentManager();
};
