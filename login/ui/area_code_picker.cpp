/*
 * Shows the country popup under a given row and passes its choice on as the picker's own signal.
 * The popup is built hidden, filled at the first Show that has countries, and reused afterwards.
 */
#include "login/ui/area_code_picker.h"

#include "foundation/literal_text.h"
#include "login/ui/country_list_widget.h"
#include "login/ui/login_line_edit.h"
#include "login/ui/sign_in_calls.h"
#include "ui_kit/message_facade.h"

namespace {

const int kToastSeconds = 3;
// The popup's shadow margin, so that its list lines up with the row.
const int kShadowMargin = 6;
const int kRowOffset = 54;

}  // namespace

AreaCodePicker::AreaCodePicker(QWidget* page, int drop)
    : QObject(page), page_(page), drop_(drop), list_(std::make_unique<CountryListWidget>(nullptr)) {
  list_->hide();
  connect(list_.get(), &CountryListWidget::SignalCountrySelected, this,
          &AreaCodePicker::SignalCountrySelected);
}

// Defined here because the unique_ptr needs the complete CountryListWidget to delete it.
AreaCodePicker::~AreaCodePicker() = default;

void AreaCodePicker::Show(LoginLineEdit* row) {
  const CountryMap countries = GetSignInCalls().country_map();
  if (countries.empty()) {
    ShowToast(GetLiteralTextW("loading_countries_regions_try_again"), kToastSeconds);
    return;
  }
  if (row == nullptr) {
    return;
  }
  const QPoint p = page_->mapToParent(row->pos());
  const QPoint g = page_->mapToGlobal(QPoint(p.x() - kShadowMargin, p.y() + kRowOffset));
  // A row 250 wide gets a popup 262 wide, moved 6 to the left, so the margins fall outside the
  // row's edges.
  list_->setFixedWidth(row->width() + 2 * kShadowMargin);
  list_->move(g.x(), g.y() + drop_);
  if (list_->IsEmpty()) {
    list_->LoadCountries(countries);
  }
  list_->show();
}
