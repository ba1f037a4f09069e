#pragma once

#include <QList>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "foundation/records/banner_info.h"
#include "foundation/records/student_case_info.h"
#include "platform/nbase/weak_callback.h"

class CaseEmptyFormEx;
class CaseItemFormEx;
class CaseManager;
class FancyBanner;
class FlowLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QScrollBar;

// Page 0, the home page: the advert banner, the bar announcing new demands,
// and the demand cards, paged as the list scrolls to its bottom; the empty
// page stands in when there are none.
class CaseWindowFormEx : public QWidget, public nbase::SupportWeakCallback {
  Q_OBJECT

public:
  static constexpr int64_t kTickUs = 1000000;
  static constexpr char kBuiltInBanner0[] = "res/images/image_case/show_banner_0.png";
  static constexpr char kBuiltInBanner1[] = "res/images/image_case/show_banner_1.png";
  static constexpr char kBuiltInBanner2[] = "res/images/image_case/show_banner_2.png";

  // Without a manager the process-wide one serves.
  explicit CaseWindowFormEx(QWidget* parent, CaseManager* manager = nullptr);
  ~CaseWindowFormEx() override;

  void Reload();
  void StopUpdateTicker();
  void CancelPendingRequests();
  // Tests see where a link would go instead of opening the web window.
  void SetLinkOpener(std::function<void(const std::string&)> opener);

  int PageNumber() const { return page_number_; }
  int NewDemandCount() const { return new_demand_count_; }
  QFrame* RefreshBar() const { return fr_refresh_; }
  QLabel* CountLabel() const { return lb_count_; }
  QPushButton* RefreshButton() const { return btn_refresh_; }
  QScrollBar* ScrollBar() const;
  CaseEmptyFormEx* EmptyPage() const { return empty_; }
  FancyBanner* Banner() const { return banner_; }
  // The cards in layout order.
  std::vector<CaseItemFormEx*> Cards() const;
  const QList<BannerInfo>& BannerRecords() const { return banner_records_; }

signals:
  void SignalUpdateTime();

public slots:
  void SlotClickedPictureOf(int index);
  void SlotGetBannerInfo(BannerInfo info);
  void SlotGetBannerCount(int count);
  void SlotOnGetLatestDemandListEnd(int code, std::u16string message,
                                    const StudentCaseInfoMap& demands);
  void SlotOnGetNewDemandListEnd(int code, std::u16string message, int count);
  void SlotOnGetNextPageEnd(int code, std::u16string message, const StudentCaseInfoMap& demands);
  void SlotOnScrollbarValueChanged(int value);
  void SlotRefreshWindow();

private:
  QFrame* BuildHeading();
  void ShowRefreshBar(bool shown);
  void AddCards(const StudentCaseInfoMap& demands);
  void AddCard(const StudentCaseInfo& demand);
  void StartTicker();
  void ShowLoading(bool shown);

  CaseManager* manager_;
  QScrollArea* caseraea_;
  QWidget* content_;
  QHBoxLayout* bar_row_;
  QFrame* fr_refresh_;
  QLabel* lb_count_;
  QPushButton* btn_refresh_;
  int page_number_ = 1;
  int new_demand_count_ = 0;
  CaseEmptyFormEx* empty_;
  nbase::WeakCallbackFlag ticker_flag_;
  FlowLayout* card_layout_;
  FancyBanner* banner_;
  QList<BannerInfo> banner_records_;
  std::function<void(const std::string&)> open_link_;
};
