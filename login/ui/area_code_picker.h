#pragma once

#include <QObject>
#include <memory>

#include "service/global_config.h"

class CountryListWidget;
class LoginLineEdit;
class QWidget;

// The area-code popup of a sign-in page: filled once from the country list,
// placed under the mobile row that asked, and the choice reported. Before the
// country list has arrived a toast says so (and the list is asked for).
class AreaCodePicker : public QObject {
  Q_OBJECT

public:
  // drop: how far below the row's mapped point the popup opens.
  AreaCodePicker(QWidget* page, int drop);
  ~AreaCodePicker() override;

  void Show(LoginLineEdit* row);
  CountryListWidget* List() const { return list_.get(); }

signals:
  void SignalCountrySelected(const Country& country);

private:
  QWidget* page_;
  int drop_;
  // A top-level popup without parent, kept as long as its page.
  std::unique_ptr<CountryListWidget> list_;
};
