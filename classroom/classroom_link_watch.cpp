/*
 * Turns link state changes into a countdown label and one of two outcomes. OnLinkLost starts the
 * ticker and OnLinkBack only records the state; Tick compares own_ and peer_ and then calls
 * reconnected or failBox.
 */
#include "classroom/classroom_link_watch.h"

#include "foundation/literal_text.h"
#include "ui_kit/delay_timer.h"

ClassroomLinkWatch::ClassroomLinkWatch(Hooks hooks, std::unique_ptr<DelayTimer> ticker)
    : hooks_(std::move(hooks)),
      ticker_(ticker ? std::move(ticker) : std::make_unique<QtDelayTimer>()) {
  ticker_->SetTimeout([this] { Tick(); });
}

ClassroomLinkWatch::~ClassroomLinkWatch() = default;

void ClassroomLinkWatch::OnLinkLost(LinkState state) {
  own_ = state;
  // A second loss during a running countdown does not restart it.
  if (!ticker_->IsActive() && own_ != kGivenUp && peer_ != kGivenUp) {
    ticker_->Start(kTickMs);
  }
  if (own_ != kConnected && hooks_.showLabel) {
    hooks_.showLabel(LabelText());
  }
}

void ClassroomLinkWatch::OnLinkBack() { own_ = kConnected; }

void ClassroomLinkWatch::Stop() { ticker_->Stop(); }

bool ClassroomLinkWatch::IsCounting() const { return ticker_->IsActive(); }

std::u16string ClassroomLinkWatch::LabelText() const {
  return GetLiteralTextW("self_net_unstable") + QString::number(countdown_).toStdU16String() +
         GetLiteralTextW("second_with_brack");
}

void ClassroomLinkWatch::StopAndHide() {
  ticker_->Stop();
  if (hooks_.hideLabel) {
    hooks_.hideLabel();
  }
}

void ClassroomLinkWatch::Tick() {
  // From 60, ticks 1 to 61 see 60 down to 0 and the 62nd sees -1, so that one gives up.
  if (countdown_ < 0) {
    if (own_ == kLoggedOut || own_ == kReconnecting) {
      own_ = kGivenUp;
    }
    peer_ = kGivenUp;
  }
  // Needs peer_ connected as well: once that is kGivenUp, a returning link no longer
  // resynchronises.
  if (own_ == kConnected && own_ == peer_) {
    StopAndHide();
    // The next outage counts from the full minute again.
    countdown_ = kCountdownSeconds;
    if (hooks_.reconnected) {
      hooks_.reconnected();
    }
    return;
  }
  if (own_ == kGivenUp || peer_ == kGivenUp) {
    StopAndHide();
    if (hooks_.failBox) {
      hooks_.failBox(own_ == kGivenUp);
    }
  } else if ((own_ == kLoggedOut || own_ == kReconnecting) && hooks_.showLabel) {
    hooks_.showLabel(LabelText());
  }
  --countdown_;
}
