// Arbitrary lists of synchronised lesson records, JSON page lists and colour texts
// included, replayed onto a board container: never a crash, never past the page
// and address bounds.
#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <string>

#include "lesson/board/ui/courseware_boards.h"

namespace {

constexpr size_t kMaxRecords = 256;
constexpr size_t kMaxText = 512;

// Half the picks take the default branch and span the whole int range; the rest stay near small
// page numbers or sit on edges such as 199, 200 and 201.
int Number(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return data.ConsumeIntegralInRange<int>(-2, 8);
    case 1:
      return data.PickValueInArray({-1, 0, 199, 200, 201, 1000, 1000000000,
                                    std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max()});
    default:
      return data.ConsumeIntegral<int>();
  }
}

// Half the values lie in [0, 1]; the others fall just outside it, are huge, or are NaN or
// infinity.
double Coordinate(FuzzedDataProvider& data) {
  if (data.ConsumeBool()) {
    return data.ConsumeProbability<double>();
  }
  return data.PickValueInArray({-1.0, 1.0000001, 1e300, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()});
}

std::string Text(FuzzedDataProvider& data) {
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      return data.PickValueInArray<std::string>(
          {"", "#ff0000", "0097db", "#ff00", "[\"https://cdn.example.com/a.png\",\"\",3,null]",
           "https://cdn.example.com/pc_page4x.png", "x_page1000000000", "[[[[[[", "{}"});
    case 1: {
      std::string list = "[";
      // Up to 210 entries, so some lists run past 200 pages. A count of 2 gives ["u","u"], and 0
      // gives an empty array.
      const int count = data.ConsumeIntegralInRange<int>(0, 210);
      for (int i = 0; i < count; ++i) {
        list += i == 0 ? "\"u\"" : ",\"u\"";
      }
      return list + "]";
    }
    default:
      return data.ConsumeRandomLengthString(kMaxText);
  }
}

}  // namespace

// What Qt's own libraries keep until exit.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt5Gui.so\nleak:libQt5Core.so\nleak:libQt5Widgets.so\nleak:libfontconfig.so\n"
         "leak:libqoffscreen.so\n";
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The platform plugin is chosen while QApplication is constructed, so this has to come first for
  // the target to run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept to the end: the boards' player and web engine statics outlive a static
  // application object's destruction at exit.
  static QApplication* app = new QApplication(*argc, *argv);
  static_cast<void>(app);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  CommonCommandInfoVec records;
  // Each pass uses up at least one byte, so the loop ends. When the input runs out inside a
  // record, the provider returns the lowest or first choice: numbers become -2, coordinates -1.0
  // and the text empty.
  while (records.size() < kMaxRecords && data.remaining_bytes() > 0) {
    CommonCommandInfo record;
    record.type = data.ConsumeBool() ? data.ConsumeIntegralInRange<int>(14, 48) : Number(data);
    record.i1 = Number(data);
    record.i2 = Number(data);
    record.d1 = Coordinate(data);
    record.d2 = Coordinate(data);
    record.s1 = Text(data);
    records.push_back(std::move(record));
  }
  {
    // The inner scope destroys the boards before the deferred deletions below are flushed, so
    // whatever their destructors post is freed in the same run.
    CoursewareBoards boards(kOwnView, true, u"");
    boards.ResizeBoards(320, 240);
    boards.ShowBoard(kBoardWhite, 0, -1, true);
    // Arbitrary records may be refused, so either answer is accepted.
    const bool shown = boards.ReplaySyncRecords(records, true);
    static_cast<void>(shown);
    boards.ShowBoard(boards.GetShownKind(), boards.GetShownPageIndex(),
                     boards.GetShownBoardInfo().coursewareId, true);
    // A count of 201 still passes; 202 traps.
    if (boards.GetBoardCount(kBoardWhite, -1) > 201 ||
        boards.GetBoardCount(kBoardPicture, -1) > 201) {
      __builtin_trap();
    }
  }
  // No event loop runs here, so without this call objects given to deleteLater would pile up from
  // one input to the next.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return 0;
}
