#pragma once

#include <QFlags>
#include <QMargins>
#include <QString>
#include <string>

#include "im/ui/bubble/base_chat_bubble.h"
#include "im/ui/bubble/rows/bubble_form_layout.h"
#include "platform/nbase/weak_callback.h"

class CustomHeadFormEx;
class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
struct MemberInfo;

// What every row with a head portrait does the same way: the head in its frame,
// the content frame, the sender's user info (head picture and, where the row has
// one, the name) and the style refresh. Subclasses lay the frames out.
class HeadBubbleRow : public BaseChatBubble, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // Whose messages the row shows: the teacher's own rows show the portrait she
  // chose in this program, which her IM profile may not carry.
  enum class Sender { kPeer, kTeacher };

  HeadBubbleRow(const std::string& account, Sender sender, QWidget* parent = nullptr);

  const std::string& GetAccount() const { return account_; }
  CustomHeadFormEx* GetHead() const { return head_; }
  // Null in rows that show no name.
  QLabel* GetNameLabel() const { return name_label_; }

protected:
  // The row's layout (outer_name, no spacing, outer_margins) holding fr_main, and
  // fr_main's horizontal layout (spacing, margins), which is returned.
  template <typename OuterLayout>
  QHBoxLayout* BuildMainFrame(const QString& outer_name, const QMargins& outer_margins, int spacing,
                              const QMargins& margins);
  // The frames below are children of fr_main.
  // The head frame fr_head: a head of head_size square at top_margin from its top.
  QFrame* BuildHeadFrame(int head_size, int frame_width, int top_margin);
  // The frame fr_bubble_info whose layout takes the content.
  QFrame* BuildBubbleFrame();
  // The name strip fr_name with the label lb_name, which shows the sender's display
  // name with the given alignment once the user info comes.
  QFrame* BuildNameFrame(int frame_height, Qt::Alignment alignment);
  // Asks for the sender's user info and refreshes the style keyed on fr_main's
  // new name; called last by each row's constructor.
  void FinishBuild();
  // Fixes fr_bubble_info to the content's size and the row's height to the
  // content's height plus extra_height.
  void FitContent(BaseBubbleForm* content, int extra_height);

  void TakeBubbleForm(BaseBubbleForm* content) override;
  void SetSender(const std::string& account) override;

private:
  QHBoxLayout* BuildMainFrame(QBoxLayout* outer, int spacing, const QMargins& margins);
  void RequestUserInfo();
  void ShowUserInfo(const MemberInfo& info);

  std::string account_;
  Sender sender_;
  QFrame* main_frame_ = nullptr;
  CustomHeadFormEx* head_ = nullptr;
  QFrame* bubble_frame_ = nullptr;
  QVBoxLayout* bubble_layout_ = nullptr;
  QLabel* name_label_ = nullptr;
};

template <typename OuterLayout>
QHBoxLayout* HeadBubbleRow::BuildMainFrame(const QString& outer_name, const QMargins& outer_margins,
                                           int spacing, const QMargins& margins) {
  return BuildMainFrame(MakeFormLayout<OuterLayout>(outer_name, 0, outer_margins, this), spacing,
                        margins);
}
