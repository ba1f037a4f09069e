/*
 * Walks the student list from page 1 and gathers the non-empty accids in one shared record. Each
 * page's callback either asks for the next page or finishes, so the accounts keep the order of the
 * list.
 */
#include "my_student/friend_accounts.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <memory>

#include "my_student/api/api_my_student.h"

namespace {

using Done = std::function<void(const std::vector<std::string>& accounts)>;

struct FriendAccountsRead {
  Done done;
  std::vector<std::string> accounts;
};

// Posted to the application object's event loop, so done runs on that object's thread, whichever
// thread the last reply came on.
void FinishFriendAccounts(const std::shared_ptr<FriendAccountsRead>& read) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [read] { read->done(read->accounts); }, Qt::QueuedConnection);
}

void ReadFriendPage(const std::shared_ptr<FriendAccountsRead>& read, int page) {
  ApiMyStudent::ApiGetMyStudents(
      page, FriendAccounts::kPageSize,
      [read, page](int code, const std::u16string&, const std::vector<MyStudentInfo>& students) {
        for (const MyStudentInfo& student : students) {
          if (!student.accid.empty()) {
            read->accounts.push_back(student.accid);
          }
        }
        // With 50 a page, 50 rows lead to the next page and 49 end the list; page 20 is the last
        // even when full.
        const bool more = code == 0 && students.size() >= static_cast<size_t>(FriendAccounts::kPageSize) &&
                          page < FriendAccounts::kMaxPages;
        if (more) {
          ReadFriendPage(read, page + 1);
        } else {
          FinishFriendAccounts(read);
        }
      });
}

}  // namespace

void ListFriendAccounts(Done done) {
  auto read = std::make_shared<FriendAccountsRead>();
  read->done = std::move(done);
  ReadFriendPage(read, 1);
}
