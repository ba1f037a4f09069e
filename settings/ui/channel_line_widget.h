#pragma once

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/channel_line_info.h"
#include "platform/nbase/weak_callback.h"

class FlowLayout;
class QButtonGroup;
class QLabel;
class QRadioButton;

// The settings page's network lines: one item per line with its stability
// score, the line in use checked. Pressing an item asks before switching; the
// mouse never reaches a radio button, so only the service's answer checks one.
class ChannelLineWidget : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  // height_changed gets the height the rows need after each row is added.
  ChannelLineWidget(std::function<void(int)> height_changed, QWidget* parent);

  // Asks for the lines unless they are here or on their way.
  void RequestLines();

  int CurrentIndex() const { return current_index_; }
  QButtonGroup* Buttons() const { return buttons_; }
  const std::vector<QWidget*>& Overlays() const { return overlays_; }
  QLabel* TipsLabel() const { return lb_net_tips_; }

public slots:
  void SlotGetChannelList(int code, std::u16string msg, std::vector<ChannelLineInfo> vec_info);
  void SlotSwitchLine(int code, std::u16string msg);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BuildForm();
  void AddItem(const ChannelLineInfo& line, int position);
  void SetHoverLook(int position, const QString& object_name);
  void ConfirmSwitch(int position);

  FlowLayout* flow_ = nullptr;
  QButtonGroup* buttons_ = nullptr;
  QLabel* lb_net_tips_ = nullptr;
  std::function<void(int)> height_changed_;
  std::vector<ChannelLineInfo> lines_;
  std::vector<QWidget*> overlays_;
  int current_index_ = 0;
  bool asking_ = false;
};
