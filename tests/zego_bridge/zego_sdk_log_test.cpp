/*
 * Tests the SDK's log file: masking the queries of WebSocket addresses, bringing the WebSocket
 * code's lines into the folder given to the room, and starting over when full. The log is shared
 * state, so the tests that open it call Open again before their temporary folder is deleted.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <string>

#include "platform/ws_socket/ws_log.h"
#include "platform/zego_sdk/zego_sdk_log.h"
#include "platform/zego_sdk/zego_sdk_test_driver.h"
#include "zego_bridge/zego_live_room_imp.h"

namespace {

using zego_sdk::ZegoSdkLog;

// A missing file also gives empty text, so checking that something is absent proves little without
// a check that something else is present.
QByteArray LogText(const QTemporaryDir& folder) {
  QFile file(folder.filePath(ZegoSdkLog::kFileName));
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ZegoSdkLogTest, AddressQueriesAreMasked) {
  struct Case {
    const char* line;
    const char* masked;
  };
  // Masking runs from the question mark to the next space or the end of the line, so words after
  // an address survive and one line can hold several addresses.
  for (const Case& c : {
           Case{"no WebSocket upgrade answer from ws://h:1/p",
                "no WebSocket upgrade answer from ws://h:1/p"},
           Case{"not a WebSocket address: wss://h/zego?token=abc",
                "not a WebSocket address: wss://h/zego?***"},
           Case{"x ws://a/?k=1 and wss://b/c?t=2 end", "x ws://a/?*** and wss://b/c?*** end"},
           Case{"could not resolve h: no such host", "could not resolve h: no such host"},
       }) {
    EXPECT_EQ(ZegoSdkLog::MaskQueries(c.line), c.masked);
  }
}

// The bridge's copy of the WebSocket code writes into the SDK log of the folder the
// program named, with its secrets masked.
TEST(ZegoSdkLogTest, WebSocketLinesReachTheLogOfTheNamedFolder) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ZegoSdkTestDriver::Reset();
  {
    // The room is gone before the line is written, so the log has to stay open after UnInit.
    ZegoLiveRoomImp room;
    room.SetLogDir(folder.path().toStdString().c_str());
    room.Init("Teacher", "t1", ZegoLiveRoomCallbacks());
    room.UnInit();
  }
  easywsclient::WriteLog("ERROR: Could not parse WebSocket url: wss://h/z?token=secret-1");
  const QByteArray text = LogText(folder);
  EXPECT_TRUE(text.contains("] websocket: ERROR: Could not parse WebSocket url: wss://h/z?***\n"))
      << text.toStdString();
  EXPECT_FALSE(text.contains("secret-1"));
  ZegoSdkLog::Open(std::string(), 0);
  ZegoSdkTestDriver::Reset();
}

TEST(ZegoSdkLogTest, AFullLogStartsOver) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  ZegoSdkLog::Open(folder.path().toStdString(), 64);
  ZegoSdkLog::Write(std::string(30, 'a'));
  ZegoSdkLog::Write(std::string(30, 'b'));
  // The two texts make 60 characters, and what is added to each line takes them over 64, so the
  // second write starts the file afresh.
  const QByteArray text = LogText(folder);
  EXPECT_FALSE(text.contains('a'));
  EXPECT_TRUE(text.contains(QByteArray(30, 'b')));
  ZegoSdkLog::Open(std::string(), 0);
}

}  // namespace
