#pragma once

#include <memory>

#include "foundation/records/exclusive_bill_info.h"
#include "ui_kit/base_window.h"

class QLabel;
class QListWidget;
class QPushButton;

// The exclusive balances of the teacher's related accounts, one row each. Every
// answer holds the whole list, so each replaces the rows shown.
class ExclusiveBillFormEx : public BaseWindow {
  Q_OBJECT

public:
  static constexpr char16_t kClassName[] = u"ExclusiveBillFormEx";

  explicit ExclusiveBillFormEx(QWidget* parent = nullptr);

  std::u16string GetWindowClassName() const override { return kClassName; }
  std::u16string GetWindowId() const override { return kClassName; }
  void InitWindow() override {}

  int RowCount() const { return row_count_; }
  QListWidget* List() const { return list_; }

public slots:
  void SlotShowExclusiveDetail(int code, std::u16string msg, const ExclusiveBillInfoVec& list);
  void SlotLoadNextPage(int value);

protected:
  void showEvent(QShowEvent* event) override;

private:
  void ShowExclusiveList(const ExclusiveBillInfoVec& list);
  void AddExclusiveItem(const ExclusiveBillInfo& info);

  QListWidget* list_;
  int row_count_ = 0;
};
