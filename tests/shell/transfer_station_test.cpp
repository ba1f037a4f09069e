/*
 * Checks how the process-wide station delivers its page-switch signal. Emitting on the receiver's
 * own thread calls it directly, while emitting from another thread queues the call until the
 * receiver's thread runs its events.
 */
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include "shell/navigation/transfer_station.h"

namespace {

TEST(TransferStationTest, OneInstance) {
  EXPECT_EQ(TransferStation::GetInstance(), TransferStation::GetInstance());
  EXPECT_EQ(TransferStation::GetInstance()->parent(), nullptr);
}

TEST(TransferStationTest, EmitWithoutReceiverIsNotRemembered) {
  TransferStation* station = TransferStation::GetInstance();
  // Emitted before the spy exists; running the events afterwards must not bring it back.
  emit station->SignalSwitchWidget(3, 0, nullptr);
  QSignalSpy spy(station, &TransferStation::SignalSwitchWidget);
  QCoreApplication::processEvents();
  EXPECT_EQ(spy.count(), 0);
}

TEST(TransferStationTest, ReceiverOnGuiThreadGetsStackDataBeforeEmitReturns) {
  TransferStation* station = TransferStation::GetInstance();
  QObject receiver;
  int seen = 0;
  QObject::connect(station, &TransferStation::SignalSwitchWidget, &receiver,
                   [&seen](int page, int sub, void* data) {
                     EXPECT_EQ(page, 1);
                     EXPECT_EQ(sub, 1);
                     seen = *static_cast<int*>(data);
                   });
  int record = 42;
  // Passing the address of a local is sound only because delivery here is direct: the receiver has
  // read 42 before emit returns.
  emit station->SignalSwitchWidget(1, 1, &record);
  EXPECT_EQ(seen, 42);
}

TEST(TransferStationTest, EmitFromAnotherThreadArrivesOnTheGuiThread) {
  TransferStation* station = TransferStation::GetInstance();
  QObject receiver;
  QThread* delivered_on = nullptr;
  int page = -1;
  QObject::connect(station, &TransferStation::SignalSwitchWidget, &receiver,
                   [&](int p, int, void*) {
                     page = p;
                     delivered_on = QThread::currentThread();
                   });
  QThread* sender = QThread::create([station] { emit station->SignalSwitchWidget(9, 0, nullptr); });
  sender->start();
  sender->wait();
  delete sender;
  // The sender has finished, yet page is unchanged: the call waits in this thread's event queue
  // until processEvents below.
  EXPECT_EQ(page, -1);
  QCoreApplication::processEvents();
  EXPECT_EQ(page, 9);
  EXPECT_EQ(delivered_on, QThread::currentThread());
}

}  // namespace
