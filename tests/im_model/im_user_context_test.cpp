#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <string>
#include <vector>

#include "im/model/chat_bubble_external_parse.h"
#include "im/model/im_user_context.h"
#include "im/model/user_cache_access.h"
#include "im/model/voice_access.h"
#include "im_model_set_up.h"

namespace {

TEST(ImUserContextTest, NotifiesEveryListenerThatHasTheCall) {
  ImUserContext context;
  EXPECT_EQ(context.GetAccid(), "");
  // Nobody listens yet: nothing happens.
  context.NotifyStartCall(MemberInfo(), false);
  std::vector<std::string> heard;
  ImUserListener calls;
  calls.OnStartCall = [&heard](MemberInfo member, bool audition) {
    heard.push_back("call " + member.GetAccid() + (audition ? " audition" : ""));
  };
  calls.OnShowDetail = [&heard](MenuOptionInfo option) {
    heard.push_back("detail " + std::to_string(option.option));
  };
  ImUserListener all = calls;
  all.OnShowStudent = [&heard](int64_t user_id, std::u16string) {
    heard.push_back("student " + std::to_string(user_id));
  };
  context.AddListener(calls);
  context.AddListener(all);

  MemberInfo member;
  member.SetAccid("stu1");
  context.NotifyStartCall(member, true);
  context.NotifyShowDetail(MenuOptionInfo{7, "stu1", 0, 2});
  context.NotifyShowStudent(7, u"小明");
  EXPECT_EQ(heard, (std::vector<std::string>{"call stu1 audition", "call stu1 audition", "detail 2",
                                             "detail 2", "student 7"}));
}

std::u16string Expected(const std::string& tail) {
  return (QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
          QStringLiteral("/Vexalore/im_files/") + QString::fromStdString(tail))
      .toStdU16String();
}

class RecordingVoice : public VoiceAccess {
public:
  bool InitAudio(const std::u16string& folder) override {
    folders.push_back(folder);
    return true;
  }
  bool HasCaptureDevice() override { return false; }
  bool StartCapture(const std::string&, const std::string&, int, int, int) override {
    return false;
  }
  void StopCapture(const std::string&) override {}
  void PlayAudio(const std::string&, const std::string&, const std::string&, int) override {}
  void StopPlayAudio() override {}
  ObserverRemover RegStopCaptureCb(const CaptureStopped&) override {
    return [] {};
  }
  ObserverRemover RegStartCaptureCb(const CaptureStarted&) override {
    return [] {};
  }

  std::vector<std::u16string> folders;
};

class RecordingCache : public UserCacheAccess {
public:
  void GetUserInfo(const std::string&, const std::function<void(const MemberInfo&)>&) override {}
  void UpdateMuteList(const std::string&, bool) override {}
  void UpdateBlackList(const std::string&, bool) override {}
  void QueryMuteAndBlackLists() override { ++list_queries; }

  int list_queries = 0;
};

TEST(ImUserContextTest, InitStartsTheAudioModuleInTheAccountFolderAndAsksForTheLists) {
  UserCacheAccess* const installed = UserCacheAccess::Get();
  RecordingVoice voice;
  RecordingCache cache;
  UserCacheAccess::Install(&cache);
  ImUserContext context;
  context.SetVoice(&voice);
  context.Init(kMe, "Vexalore");
  UserCacheAccess::Install(installed);
  EXPECT_EQ(voice.folders, std::vector<std::u16string>{Expected(std::string(kMe) + "/")});
  EXPECT_TRUE(QFileInfo(QString::fromStdU16String(voice.folders.at(0))).isDir());
  EXPECT_EQ(cache.list_queries, 1);
}

TEST(ImUserContextTest, InitWithoutAudioModuleOrUserCacheOnlyKeepsTheAccount) {
  UserCacheAccess* const installed = UserCacheAccess::Get();
  UserCacheAccess::Install(nullptr);
  ImUserContext context;
  context.Init(kMe, "Vexalore");
  UserCacheAccess::Install(installed);
  EXPECT_EQ(context.GetAccid(), kMe);
}

TEST(ImFoldersTest, SessionFoldersJoinTheOwnAccountAndTheSession) {
  ChatBubbleExternalParse parse;
  const std::string me = ImUserContext::GetInstance()->GetAccid();
  EXPECT_EQ(parse.GetAccountDir(me), Expected(me + "/"));
  EXPECT_EQ(parse.GetAudioDirPath("s9"), Expected(me + "s9/audio/"));
  EXPECT_EQ(parse.GetFileDirPath("s9"), Expected(me + "s9/file/"));
  EXPECT_EQ(parse.GetImageDir("s9"), Expected(me + "s9/image/"));
  for (const std::u16string& folder : {parse.GetAccountDir(me), parse.GetImageDir("s9")}) {
    EXPECT_TRUE(QFileInfo(QString::fromStdU16String(folder)).isDir());
  }
  std::u16string stem;
  const std::u16string path = parse.MakeTempImagePath("s9", stem);
  EXPECT_EQ(path, stem + u".png");
  EXPECT_EQ(stem.rfind(Expected(me + "s9/image/"), 0), 0u);
  EXPECT_EQ(stem.size(), Expected(me + "s9/image/").size() + 36 + 4);
}

// Ids come from the service and from peers; none may lead outside the IM folder.
TEST(ImFoldersTest, IdsThatAreNoFolderNameGiveNoFolder) {
  ChatBubbleExternalParse parse;
  // Where the ids below would lead if they were joined as they are.
  const QString outside = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                              .filePath("Vexalore/escaped");
  for (const std::string& id : {std::string("/../../escaped"), std::string("a/b"),
                                std::string("..\\x"), std::string("x\0y", 3)}) {
    EXPECT_EQ(parse.GetAudioDirPath(id), u"") << id;
    EXPECT_EQ(parse.GetImageDir(id), u"") << id;
  }
  for (const std::string& account :
       {std::string(), std::string(".."), std::string("."), std::string("../escaped")}) {
    EXPECT_EQ(parse.GetAccountDir(account), u"") << account;
  }
  std::u16string stem = u"stale";
  EXPECT_EQ(parse.MakeTempImagePath("../x", stem), u"");
  EXPECT_EQ(stem, u"");
  EXPECT_FALSE(QFileInfo::exists(outside));
}

}  // namespace
