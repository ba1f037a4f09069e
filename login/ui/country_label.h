#pragma once

#include <QWidget>

#include "service/global_config.h"

class QLabel;

// One country row of the area-code list: the name, then "+" and the code.
// Hovered and selected rows share a look; a selected row keeps it.
class CountryLabel : public QWidget {
  Q_OBJECT

public:
  explicit CountryLabel(QWidget* parent);

  void SetCountry(const Country& country);
  Country GetCountry() const { return country_; }
  void SetSelected(bool selected);
  bool IsSelected() const { return selected_; }

  QLabel* NameLabel() const { return name_label_; }
  QLabel* CodeLabel() const { return code_label_; }

protected:
  void enterEvent(QEvent* event) override;
  void leaveEvent(QEvent* event) override;

private:
  void SetLook(bool highlighted);

  Country country_;
  QLabel* name_label_ = nullptr;
  QLabel* code_label_ = nullptr;
  bool selected_ = false;
};
