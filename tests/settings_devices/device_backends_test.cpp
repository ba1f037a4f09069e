/*
 * Checks the back ends that stand between a settings page and a device detector, with
 * FakeDeviceDetect in the detector's place. A reload pulls the device list, the saved id and the
 * current device from the detector, announces the list with the chosen index, and selects that
 * device. The tests watch both sides: signal spies for what the page hears, and the fake's call
 * texts for what the detector was asked. Back ends keep a plain pointer to the detector, so each
 * test declares the detector first and lets it outlive them. Sound timing runs on a hand-advanced
 * timer.
 */
#include <QLabel>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fake_device_detect.h"
#include "settings/agora_micro_backend.h"
#include "settings/audio_backend.h"
#include "settings/nim_micro_backend.h"
#include "settings/video_backend.h"
#include "tests/support/answers_on_gui.h"
#include "tests/support/test_delay_timer.h"
#include "ui_kit/s_toast.h"

namespace {

using Calls = std::vector<std::string>;

// The choice goes in steps. A listed device with the saved id wins, and the later one if the id is
// listed twice. Otherwise the engine's current index is taken, but only if it lies inside the list
// and the device there has the current id. Failing both, the index is -1. With ids a, b, a and
// current {0, "b"}, index 0 holds "a", so nothing is chosen.
TEST(DeviceBackendsTest, AReloadChoosesTheSavedDeviceElseTheEnginesCurrentOne) {
  struct Case {
    const char* name;
    std::vector<DeviceInfo> devices;
    std::string saved;
    CurrentDevice current;
    int chosen;
  };
  // The id "a" stands at 0 and at 2, which tells a search that keeps the last match from one that
  // stops at the first.
  const std::vector<DeviceInfo> three = {{"A", "a"}, {"B", "b"}, {"A again", "a"}};
  const Case cases[] = {
      {"saved device listed twice: the later one", three, "a", {1, "b"}, 2},
      {"saved device gone: the current one", three, "gone", {1, "b"}, 1},
      {"current index holds another id", three, "gone", {0, "b"}, -1},
      {"current index outside the list", three, "", {7, "b"}, -1},
      {"nothing saved, no current device", three, "", {0, ""}, -1},
      {"no devices", {}, "a", {0, "a"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDeviceDetect detector;
    detector.devices = c.devices;
    detector.saved = c.saved;
    detector.current = c.current;
    VideoBackend backend(&detector);
    QSignalSpy devices(&backend, &DeviceListBackend::SignalAllDevices);
    backend.RestartTest(false);
    // The signal comes even for an empty list, carrying no names and index -1, so the page can
    // clear what it showed.
    ASSERT_EQ(devices.count(), 1);
    EXPECT_EQ(devices[0][0].toStringList().size(), static_cast<int>(c.devices.size()));
    EXPECT_EQ(devices[0][1].toInt(), c.chosen);
    Calls selects;
    for (const std::string& call : detector.TakeCalls()) {
      // rfind with position 0 is a prefix test. It keeps the selections and skips other calls a
      // reload makes.
      if (call.rfind("Select", 0) == 0) {
        selects.push_back(call);
      }
    }
    // Index -1 must lead to no selection at all. The condition also keeps c.devices from being
    // read at -1.
    EXPECT_EQ(selects, c.chosen < 0 ? Calls{}
                                    : Calls{"SelectCamera(" + c.devices[c.chosen].id + ")"});
  }
}

// A device counts as new by what it is, not by the length of the list. Swapping B for C leaves two
// devices and still counts as new, while going from two to one does not.
TEST(DeviceBackendsTest, TheToastTellsWhetherAReloadFoundANewDevice) {
  struct Case {
    const char* name;
    std::vector<DeviceInfo> before;
    std::vector<DeviceInfo> after;
    bool new_device;
  };
  const Case cases[] = {
      {"one plugged in", {{"A", "a"}}, {{"A", "a"}, {"B", "b"}}, true},
      {"one swapped for another", {{"A", "a"}, {"B", "b"}}, {{"A", "a"}, {"C", "c"}}, true},
      {"one unplugged", {{"A", "a"}, {"B", "b"}}, {{"B", "b"}}, false},
      {"unchanged", {{"A", "a"}}, {{"A", "a"}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDeviceDetect detector;
    AudioBackend backend(&detector, nullptr, std::make_unique<TestDelayTimer>());
    detector.devices = c.before;
    // The first reload only provides the list that the second one is compared with.
    backend.RestartTest(false);
    detector.devices = c.after;
    backend.RestartTest(true);
    EXPECT_EQ(SToast::GetInstance()->MessageLabel()->text(),
              c.new_device ? QObject::tr("AUDIO_BACKEND_MSG_TOAST_0")
                           : QObject::tr("AUDIO_BACKEND_MSG_TOAST_1"));
  }
}

// A null detector is a permitted state for these back ends: loading, restarting, playing, picking
// and setting a volume all have to return without touching it. The volume is not even remembered,
// since it still reads 0 after 90 was asked for.
TEST(DeviceBackendsTest, WithoutADetectorNothingIsEmittedSelectedOrPlayed) {
  AgoraMicroBackend micro(nullptr);
  AudioBackend audio(nullptr, nullptr, std::make_unique<TestDelayTimer>());
  VideoBackend video(nullptr);
  QSignalSpy micro_devices(&micro, &DeviceListBackend::SignalAllDevices);
  QSignalSpy audio_devices(&audio, &DeviceListBackend::SignalAllDevices);
  micro.LoadDevices(true);
  micro.RestartTest(true);
  audio.RestartTest(true);
  audio.PlayMusic(3);
  video.RestartTest(false);
  video.SlotOnComboCameraIndexChanged(0);
  audio.SlotSetAudioVolume(90);
  EXPECT_EQ(micro_devices.count(), 0);
  EXPECT_EQ(audio_devices.count(), 0);
  EXPECT_EQ(audio.GetVolume(), 0);
}

TEST(DeviceBackendsTest, MicrophoneLoadsOnceUntilStoppedAndReappliesItsVolume) {
  FakeDeviceDetect detector;
  detector.devices = {{"Mic", "m"}};
  AgoraMicroBackend backend(&detector);
  // Set before any load, so the back end has to remember 77 itself in order to apply it again
  // below. The call made right away is discarded.
  backend.SlotSetMicroVolume(77);
  detector.TakeCalls();
  backend.LoadDevices(false);
  EXPECT_EQ(detector.TakeCalls(),
            (Calls{"SetMicroVolumeCallback()", "SetMicroVolume(77)"}));
  // A second load does nothing while the first is in force. It takes a stop to make loading run in
  // full again.
  backend.LoadDevices(false);
  EXPECT_EQ(detector.TakeCalls(), Calls{});
  // Out-of-range indices, as a combo box being cleared reports, are ignored.
  backend.SlotOnComboMicroIndexChanged(-1);
  // With one device in the list, 1 is the first index past its end.
  backend.SlotOnComboMicroIndexChanged(1);
  EXPECT_EQ(detector.TakeCalls(), Calls{});
  backend.SlotOnComboMicroIndexChanged(0);
  // The volume follows the selection, in that order, so the remembered 77 reaches the device just
  // chosen.
  EXPECT_EQ(detector.TakeCalls(), (Calls{"SelectMicro(m)", "SetMicroVolume(77)"}));
  backend.RestartTest(false);
  // A restart stops first, which ends the loaded state, so the level function and the volume are
  // both installed afresh.
  EXPECT_EQ(detector.TakeCalls(), (Calls{"StopMicroTest()", "SetMicroVolumeCallback()",
                                         "SetMicroVolume(77)"}));
}

TEST(DeviceBackendsTest, TheLevelReachesThePageUntilTheBackEndIsGone) {
  FakeDeviceDetect detector;
  auto backend = std::make_unique<AgoraMicroBackend>(&detector);
  QSignalSpy levels(backend.get(), &MicroBackend::SignalChangeMicroVolume);
  backend->LoadDevices(false);
  ASSERT_TRUE(detector.level);
  detector.level(64);
  // The level may be waiting as a queued call, and no event loop runs here. Delivering the posted
  // calls by hand lets the spy see it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  ASSERT_EQ(levels.count(), 1);
  EXPECT_EQ(levels[0][0].toInt(), 64);
  // This level is still on its way when the back end is destroyed, and 66 below arrives after
  // that, through the function the fake still holds. Neither may touch the deleted object. There
  // is nothing to compare: the test passes by getting through.
  detector.level(65);
  backend.reset();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
  detector.level(66);
}

// The engine reports levels on a thread of its own: the page hears them on the
// GUI thread, where the back end is deleted with its page.
TEST(DeviceBackendsTest, TheLevelIsHeardOnTheGuiThread) {
  FakeDeviceDetect detector;
  auto* backend = new AgoraMicroBackend(&detector);
  const EmittedOnGui seen = std::make_shared<std::vector<bool>>();
  WatchEmissions<MicroBackend>(backend, &MicroBackend::SignalChangeMicroVolume, seen);
  backend->LoadDevices(false);
  ASSERT_TRUE(detector.level);
  ExpectHeardOnGuiOnly("microphone level", OpenedPage{backend, [&detector] { detector.level(64); }},
                       seen);
}

TEST(DeviceBackendsTest, NetEaseMicrophoneInstallsItsLevelFunctionOnce) {
  FakeDeviceDetect detector;
  NimMicroBackend backend(&detector);
  for (int round = 0; round < 3; ++round) {
    backend.RestartTest();
  }
  // The NetEase level comes from the IM SDK's manager, never through the detector.
  for (const std::string& call : detector.TakeCalls()) {
    // The other microphone back end does install its function through the detector, and this call
    // text would show it.
    EXPECT_NE(call, "SetMicroVolumeCallback()");
  }
}

// Plays, switches speaker at 2 s, plays again at 3 s: the sound stops 6 s
// after the latest start, not at 6 s.
TEST(DeviceBackendsTest, TheTestSoundStopsSixSecondsAfterTheLatestStart) {
  FakeDeviceDetect detector;
  detector.devices = {{"Speaker 1", "s1"}, {"Speaker 2", "s2"}};
  // Makes the reload choose index 0, which is why the first sound below is played on Speaker 1.
  detector.current = {0, "s1"};
  auto timer = std::make_unique<TestDelayTimer>();
  // The timer's ownership moves into the back end. This plain pointer is kept to advance it and is
  // valid only as long as the back end lives.
  TestDelayTimer* clock = timer.get();
  AudioBackend backend(&detector, nullptr, std::move(timer));
  QSignalSpy stopped(&backend, &AudioBackend::SignalStopPlayMusic);
  backend.RestartTest(false);
  // Stops and calls that belong to the reload are dropped, so the counts below start from zero.
  stopped.clear();
  detector.TakeCalls();

  backend.PlayMusic(11);
  clock->Advance(2000);
  backend.SlotOnComboAudioIndexChanged(1);
  clock->Advance(1000);
  backend.PlayMusic(11);
  EXPECT_EQ(detector.TakeCalls(), (Calls{"PlayTestMusic(11, Speaker 1)", "SelectAudio(s2)",
                                         "PlayTestMusic(11, Speaker 2)"}));
  // Clock positions: starts at 0 s and 3 s, so the stop is due at 9 s. This step reaches 6 s,
  // where a timer left from the first start would fire. The next reaches 8.999 s, and the last
  // millisecond brings the stop.
  clock->Advance(3000);
  EXPECT_EQ(stopped.count(), 0);
  clock->Advance(2999);
  EXPECT_EQ(stopped.count(), 0);
  clock->Advance(1);
  EXPECT_EQ(stopped.count(), 1);
  EXPECT_EQ(detector.TakeCalls(), Calls{"StopTestMusic()"});
  // One more full period shows that the stop fires once and does not repeat.
  clock->Advance(AudioBackend::kMusicStopMs);
  EXPECT_EQ(stopped.count(), 1);

  // Stopping the test ends the sound at once; no late stop follows.
  backend.PlayMusic(11);
  backend.StopTest();
  // The count rises without the clock moving, and the full period after it shows that the pending
  // stop was cancelled.
  EXPECT_EQ(stopped.count(), 2);
  clock->Advance(AudioBackend::kMusicStopMs);
  EXPECT_EQ(stopped.count(), 2);
}

}  // namespace
