#pragma once

#include <QWidget>

#include "service/global_config.h"

class CountryLabel;
class QListWidget;

// The area-code popup: countries and regions under their initial letters. A
// choice is reported once and hides the popup, as does losing the focus.
class CountryListWidget : public QWidget {
  Q_OBJECT

public:
  static constexpr int kHeight = 170;
  static constexpr int kRowHeight = 36;

  explicit CountryListWidget(QWidget* parent);

  // Appends the rows of every group, in group order.
  void LoadCountries(const CountryMap& groups);
  bool IsEmpty() const;

  QListWidget* List() const { return list_; }

signals:
  void SignalCountrySelected(const Country& country);

private slots:
  void SlotUpdateSelectedItem();

protected:
  void focusOutEvent(QFocusEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void AppendRow(QWidget* row);

  QListWidget* list_ = nullptr;
  CountryLabel* selected_label_ = nullptr;
};
