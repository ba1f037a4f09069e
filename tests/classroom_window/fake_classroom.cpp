/*
 * Stands in for the services and panels around the classroom window, turning calls into short text
 * lines that tests compare by prefix. Ports() builds the set of callbacks handed to the window;
 * most write a line, and some return a value the test has set beforehand. Requests with an answer
 * to come store their callback, so the test decides when and how they finish. The panels follow
 * the same pattern for the user interface side.
 */
#include "fake_classroom.h"

#include <QString>
#include <algorithm>

namespace {

std::string Utf8(const std::u16string& text) {
  return QString::fromStdU16String(text).toStdString();
}

// The pointer must lead to an int64_t, as its type is lost on the way here. Null is written as
// "-".
std::string Int64Text(const void* value) {
  return value ? std::to_string(*static_cast<const int64_t*>(value)) : std::string("-");
}

// Keeps the order of the calls. Searching backwards from position 0 can match only at the start,
// so this is a starts-with test, and an empty prefix selects everything.
std::vector<std::string> Matching(const std::vector<std::string>& calls,
                                  const std::string& prefix) {
  std::vector<std::string> out;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(out),
               [&prefix](const std::string& call) { return call.rfind(prefix, 0) == 0; });
  return out;
}

}  // namespace

FakeClassroomPorts::FakeClassroomPorts() = default;

// Returns copies made under the lock, so the caller can go through them while further calls are
// being added.
std::vector<std::string> FakeClassroomPorts::Calls(const std::string& prefix) const {
  std::lock_guard<std::mutex> lock(mutex);
  return Matching(calls, prefix);
}

// Takes the mutex itself, so a caller must not already hold it or it would block for good.
void FakeClassroomPorts::Add(std::string line) {
  std::lock_guard<std::mutex> lock(mutex);
  calls.push_back(std::move(line));
}

// The callbacks capture this object by pointer and read its fields when they are called. A test
// can therefore change a field after handing the ports over, but the fake has to outlive them.
ClassroomWindowPorts FakeClassroomPorts::Ports() {
  ClassroomWindowPorts p;
  auto add = [this](std::string line) { Add(std::move(line)); };
  p.nowMs = [this] { return now_ms.load(); };
  p.teacher = [] {
    ClassroomTeacher teacher;
    teacher.accid = "t_wang";
    teacher.userId = "1001";
    teacher.name = u"王老师";
    // This is the largest value that fits in 32 unsigned bits; read as a signed int it would turn
    // negative.
    teacher.agoraUid = 4294967295u;
    return teacher;
  };
  p.startCourse = [this, add](const std::string& room, ClassroomWindowPorts::StartDone done) {
    add("start " + room);
    // One callback is kept, so a second start before the answer replaces the first. The token,
    // upload, enter and join callbacks work the same way.
    start_done = std::move(done);
  };
  p.heartBeat = [this, add](const std::string& room, const std::string& course,
                            ClassroomWindowPorts::HeartbeatDone done) {
    {
      // The inner block releases the mutex before add takes it again. Heartbeat callbacks are
      // collected in a list, so several can be outstanding and be answered separately.
      std::lock_guard<std::mutex> lock(mutex);
      heartbeat_done.push_back(std::move(done));
    }
    add("heartbeat " + room + " " + course);
  };
  p.leaveRoom = [add](const std::string& course, const std::string& room,
                      ClassroomWindowPorts::Done done) {
    add("leave room " + course + " " + room);
    // Leaving is answered inside the call with code 0 and an empty text, so the caller's follow-up
    // runs before leaveRoom returns.
    done(0, u"");
  };
  p.reportRoomError = [add](const std::string& room, int64_t lesson, uint64_t course,
                            const std::string& message) {
    add("room error " + room + " " + std::to_string(lesson) + " " + std::to_string(course) + " " +
        message);
  };
  p.studentEnterRoom = [add](const std::string& accid, const std::string& id,
                             const std::string& room, const std::string& name, int64_t time) {
    add("stu enter " + accid + " " + id + " " + room + " " + name + " " + std::to_string(time));
  };
  p.studentLeaveRoom = [add](const std::string& room, const std::string& id) {
    add("stu leave " + room + " " + id);
  };
  p.postFileToken = [this, add](const std::string& name, ClassroomWindowPorts::TokenDone done) {
    add("token " + name);
    token_done = std::move(done);
  };
  p.uploadFile = [this, add](const std::string& name, const std::u16string&, const std::string&,
                             const std::string& base, ClassroomWindowPorts::UploadDone done) {
    add("upload " + base + name);
    upload_done = std::move(done);
  };
  p.requestEnter = [this, add](int64_t room, ClassroomWindowPorts::EnterDone done) {
    add("request enter " + std::to_string(room));
    enter_done = std::move(done);
  };
  p.enter = [this, add](int64_t room, const std::string& token, const Json::Value& info) {
    add("enter " + std::to_string(room) + " " + token + " " + info["ext"].asString());
    return enter_ok;
  };
  p.exit = [add](int64_t room) { add("exit " + std::to_string(room)); };
  p.getMembersOnline = [this, add](int64_t room, ClassroomWindowPorts::MembersDone done) {
    add("members " + std::to_string(room));
    members_done = std::move(done);
  };
  // Shares members_done with the request for the whole list, so whichever of the two is called
  // last holds the callback.
  p.getMemberOnline = [this, add](int64_t room, const std::string& accid,
                                  ClassroomWindowPorts::MembersDone done) {
    add("member " + std::to_string(room) + " " + accid);
    members_done = std::move(done);
  };
  p.sendStateQuery = [add](int64_t room) { add("room 2 " + std::to_string(room)); };
  p.sendSpeakState = [add](const std::string& accid, int64_t room, bool speak) {
    add("member 3 " + accid + " " + std::to_string(room) + " " + (speak ? "true" : "false"));
  };
  p.sendLessonInfo = [add](const std::string& accid, int64_t lesson, int64_t room) {
    add("member 19 " + accid + " " + std::to_string(lesson) + " " + std::to_string(room));
  };
  // The command number comes before the room: starting lesson 5 in room 9 gives "room 20 9 5",
  // ending it "room 21 9 5".
  p.sendClassState = [add](int64_t room, int64_t lesson, bool started) {
    add(std::string("room ") + (started ? "20 " : "21 ") + std::to_string(room) + " " +
        std::to_string(lesson));
  };
  p.sendClassHeartbeat = [add](int64_t room, const std::string& lesson, int64_t time,
                               bool present) {
    add(std::string("room ") + (present ? "26 " : "27 ") + std::to_string(room) + " " + lesson +
        " " + std::to_string(time));
  };
  p.sendCameraCommand = [add](int64_t room, bool on) {
    add(std::string("room ") + (on ? "28 " : "29 ") + std::to_string(room));
  };
  // Commands read as "<number>:<speaking>,<hand>" for room 9 only; 2 is the state query.
  p.readRoomCommand = [](const std::string& text, int64_t room, int* speaking, int* hand,
                         bool* query) {
    if (room != 9) {
      return false;
    }
    if (text == "2") {
      *query = true;
      return true;
    }
    // The number before the colon is read but not stored, and sscanf does not count it, so 2 means
    // both values were found. "3:1,0" gives speaking 1 and hand 0, while "3:1" is refused.
    return sscanf(text.c_str(), "%*d:%d,%d", speaking, hand) == 2;
  };
  // The command type decides what the untyped pointers mean. For 37 the first must be a non-null,
  // terminated string; for 7, 8, 19 and 53 they are int64_t values, the second being optional.
  // Other types log the number alone, so their arguments are not read.
  p.sendClassCommand = [add](int type, const void* first, const void* second) {
    std::string line = "lesson " + std::to_string(type);
    if (type == 37) {
      line += std::string(" ") + static_cast<const char*>(first);
    } else if (type == 7 || type == 8 || type == 19 || type == 53) {
      line += " " + Int64Text(first);
      if (second) {
        line += " " + Int64Text(second);
      }
    }
    add(line);
  };
  p.startCommandLoop = [add] { add("start loop"); };
  p.stopCommandLoop = [add] { add("stop loop"); };
  p.handleDataChannelMessage = [add](const std::string& text) { add("handle " + text); };
  p.syncServerData = [add](const std::string& url, const std::string& item) {
    add("sync " + url + " " + item);
  };
  p.finishSync = [add] { add("sync done"); };
  p.requestChannelKey = [add](const std::string& channel) { add("channel key " + channel); };
  p.openDevices = [this, add](int64_t view) {
    add("open devices " + std::to_string(view));
    return devices_ok;
  };
  p.closeDevices = [add](int64_t view) { add("close devices " + std::to_string(view)); };
  p.startCamera = [add](int64_t view) { add("camera on " + std::to_string(view)); };
  p.stopCamera = [add] { add("camera off"); };
  p.dataChannelOnline = [this] { return data_channel_online; };
  // The flag changes together with the log line, so a later dataChannelOnline call sees what the
  // window has set.
  p.setDataChannelOnline = [this, add](bool online) {
    data_channel_online = online;
    add(std::string("online mark ") + (online ? "on" : "off"));
  };
  p.rejoinDataChannel = [this, add](ClassroomWindowPorts::JoinDone done) {
    add("rejoin");
    join_done = std::move(done);
    // True reports only that the rejoin has begun; its result comes when the test calls join_done.
    return true;
  };
  p.leaveChannels = [add] { add("leave channels"); };
  p.destroyChannels = [add] { add("destroy channels"); };
  p.pushCourseFile = [add](const std::u16string& name) { add("push file " + Utf8(name)); };
  p.resetMembers = [add] { add("reset members"); };
  p.setRoom = [add](int64_t room, const std::string& number, int max) {
    add("set room " + std::to_string(room) + " " + number + " " + std::to_string(max));
  };
  // Joining texts read as "<user id>,<identity>,<nick>".
  p.parseMember = [](const std::string& text, ClassMemberInfo* member) {
    char user[32] = {0};
    char nick[64] = {0};
    int identity = 0;
    // The widths 31 and 63 leave one byte for the terminating zero. All three parts are required,
    // so an empty user id fails, and the member stays untouched then. The nick ends at the first
    // white space.
    if (sscanf(text.c_str(), "%31[^,],%d,%63s", user, &identity, nick) != 3) {
      return false;
    }
    member->userId = user;
    member->identity = identity;
    member->nickName = QString::fromUtf8(nick).toStdU16String();
    return true;
  };
  // Only account ids are logged, in list order; an empty list still leaves the line "add members".
  p.addMembers = [add](const std::vector<ClassMemberInfo>& list) {
    std::string line = "add members";
    for (const ClassMemberInfo& member : list) {
      line += " " + member.accountId;
    }
    add(line);
  };
  p.isMember = [this](const std::string& accid) {
    return std::find(members.begin(), members.end(), accid) != members.end();
  };
  p.getMember = [this](const std::string& accid) {
    // One that is not there is the empty place's record, as the model answers.
    ClassMemberInfo member;
    if (std::find(members.begin(), members.end(), accid) != members.end()) {
      member.accountId = accid;
      const auto known = user_ids.find(accid);
      // A test can set a user id of its own in user_ids; otherwise it is derived, so account "s1"
      // becomes "u_s1".
      member.userId = known != user_ids.end() ? known->second : "u_" + accid;
      member.nickName = u"小" + QString::fromStdString(accid).toStdU16String();
    }
    return member;
  };
  p.memberLeave = [add](const std::string& accid) { add("member leave " + accid); };
  p.kickMember = [add](const std::string& accid) { add("kick " + accid); };
  p.setVideoStatus = [add](const std::string& user, int status) {
    add("video " + user + " " + std::to_string(status));
  };
  p.closeVideoWindow = [add] { add("close video window"); };
  p.releaseFreedMemory = [add] { add("release memory"); };
  p.showToast = [add](const std::u16string& text, int) { add("toast " + Utf8(text)); };
  p.showCourseDetail = [add](const std::string& course) { add("course detail " + course); };
  p.takeFirstGuide = [this] { return first_guide; };
  p.setLessonLog = [add](const std::u16string& path) {
    // Cuts the folder off, so the expected line does not depend on where the log lies. Without a
    // slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole text.
    std::u16string name = path.substr(path.rfind(u'/') + 1);
    add("lesson log " + Utf8(name));
  };
  p.sendLessonLogState = [add] { add("log state"); };
  // Events are kept as whole objects apart from the text lines, so a search through Calls does not
  // find them.
  p.reportClientLogEvent = [this](const ClientLogEvent& event) { events.push_back(event); };
  p.downloadHost = [] { return std::string("https://dl.example"); };
  return p;
}

// No lock is taken here, unlike in the ports, so reading must not overlap with a panel call on
// another thread.
std::vector<std::string> FakeClassroomPanels::Calls(const std::string& prefix) const {
  return Matching(calls, prefix);
}

void FakeClassroomPanels::SetCourseTitle(const std::u16string& title) {
  Add("title " + Utf8(title));
}

void FakeClassroomPanels::ShowAfterClassBox() {
  Add("after class");
  after_class_shown = true;
}

// The blank before the text is written even when the text is empty, so such a line ends in "off "
// with a space.
void FakeClassroomPanels::ShowLoading(bool show, const std::u16string& text) {
  Add(std::string("loading ") + (show ? "on " : "off ") + Utf8(text));
}

void FakeClassroomPanels::ShowNetState(const std::u16string& text) {
  // An empty text means that the label is hidden and gets a line of its own, so a test can tell
  // the two apart.
  Add(text.empty() ? "net label hidden" : "net label " + Utf8(text));
}

void FakeClassroomPanels::SetCloseEnabled(bool enabled) {
  Add(std::string("close ") + (enabled ? "on" : "off"));
}

void FakeClassroomPanels::ShowTimedBox(const std::u16string& text, const std::u16string&, int) {
  Add("timed box " + Utf8(text));
}

void FakeClassroomPanels::ShowMessage(const std::u16string& text) { Add("message " + Utf8(text)); }

// Nothing is answered here: the window waits until the test calls ask_answer with true to end the
// course or false to go on.
void FakeClassroomPanels::AskEndCourse(std::function<void(bool end)> answer) {
  Add("ask end");
  ask_answer = std::move(answer);
}

// The end callback is kept for the test to call, as the box's button would.
void FakeClassroomPanels::ShowLinkFailBox(std::function<void()> end) {
  Add("fail box");
  fail_box_end = std::move(end);
}

void FakeClassroomPanels::AddEmptyStudentRows(int count) { Add("rows " + std::to_string(count)); }

void FakeClassroomPanels::SetNetworkQuality(int level) { Add("quality " + std::to_string(level)); }

// Only the number of records is logged, so their contents cannot be checked through this line.
void FakeClassroomPanels::OnSyncServerDataEnd(const CommonCommandInfoVec& records) {
  Add("synced " + std::to_string(records.size()));
}

void FakeClassroomPanels::SetRoomId(int64_t room_id) { Add("room id " + std::to_string(room_id)); }

void FakeClassroomPanels::OnSpeakCommand(const std::string& accid, int speaking, int hand) {
  Add("speak " + accid + " " + std::to_string(speaking) + " " + std::to_string(hand));
}

void FakeClassroomPanels::SetStartButtonEnabled(bool enabled) {
  Add(std::string("start button ") + (enabled ? "on" : "off"));
}

void FakeClassroomPanels::SendText(const std::u16string& text) { Add("say " + Utf8(text)); }

// The account id is written before the text, the reverse of the parameter order, so tests can
// search by student.
void FakeClassroomPanels::ShowNotice(const std::u16string& text, const std::string& accid) {
  Add("notice " + accid + " " + Utf8(text));
}

void FakeClassroomPanels::ShowReceivedMessage(const std::u16string& text,
                                              const std::u16string& name,
                                              const std::string& accid) {
  // A message "hi" from account s1 with the name Li reads "chat s1 Li: hi".
  Add("chat " + accid + " " + Utf8(name) + ": " + Utf8(text));
}
