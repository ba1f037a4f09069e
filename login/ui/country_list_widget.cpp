/*
 * Fills a frameless popup with letter rows and country rows, and turns a list selection into one
 * reported country. Showing the popup takes the focus, and losing that focus hides it again, so
 * the focus handling here decides how long it stays open.
 */
#include "login/ui/country_list_widget.h"

#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "foundation/widgets/shadow_templates.h"
#include "foundation/widgets/widget_effects.h"
#include "login/ui/country_label.h"
#include "ui_kit/widget_factory.h"

namespace {

// Group 1 is "A", 2 is "B", and so on.
QString GroupLetter(int group_id) { return QString(QChar::fromLatin1(char(group_id + 64))); }

// The letter is the id plus 64 in Latin-1: 1 gives 65, "A", and 26 gives 90, "Z".
bool IsLetterGroup(int group_id) { return group_id >= 1 && group_id <= 26; }

}  // namespace

CountryListWidget::CountryListWidget(QWidget* parent) : QWidget(parent) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  // With the background see-through, the 6 pixel margins set below leave room for the list's
  // shadow.
  setAttribute(Qt::WA_TranslucentBackground);
  setFixedHeight(kHeight);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("list_login_province"));
  list_->setFrameShape(QFrame::NoFrame);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Clicking the list hands the focus to the popup itself. If the list took it, focusOutEvent
  // would hide the popup in the middle of a choice.
  list_->setFocusProxy(this);
  ApplyShadowEffect(GetGreyShadowEffect(0.5), list_);
  auto* column = new QVBoxLayout(this);
  column->setSpacing(0);
  column->setContentsMargins(6, 6, 6, 6);
  column->addWidget(list_);
  connect(list_, &QListWidget::itemSelectionChanged, this,
          &CountryListWidget::SlotUpdateSelectedItem);
}

// Nothing is cleared first, so a second call would double the rows; callers check IsEmpty
// beforehand.
void CountryListWidget::LoadCountries(const CountryMap& groups) {
  for (const auto& [group_id, countries] : groups) {
    // A group id the service sends beyond "Z" gets no letter row of its own.
    if (IsLetterGroup(group_id)) {
      AppendRow(MakeLabel(QStringLiteral("lb_text_login_area"), nullptr, QSize(0, kRowHeight),
                          GroupLetter(group_id)));
    }
    for (const Country& country : countries) {
      auto* row = new CountryLabel(nullptr);
      row->SetCountry(country);
      row->setFixedHeight(kRowHeight);
      AppendRow(row);
    }
  }
}

void CountryListWidget::AppendRow(QWidget* row) {
  // Constructing the item with the list appends it. setItemWidget then gives the parentless row to
  // the list, which owns it from there on.
  auto* item = new QListWidgetItem(list_);
  item->setSizeHint(QSize(row->sizeHint().width(), kRowHeight));
  list_->setItemWidget(item, row);
}

bool CountryListWidget::IsEmpty() const { return list_->count() == 0; }

void CountryListWidget::SlotUpdateSelectedItem() {
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  if (selected.isEmpty()) {
    return;
  }
  // Letter rows are plain labels, so the cast gives null for them: nothing is reported and the
  // earlier choice keeps its look.
  auto* row = qobject_cast<CountryLabel*>(list_->itemWidget(selected.first()));
  if (row == nullptr) {
    return;
  }
  if (selected_label_ != nullptr) {
    selected_label_->SetSelected(false);
  }
  selected_label_ = row;
  row->SetSelected(true);
  emit SignalCountrySelected(row->GetCountry());
  hide();
}

void CountryListWidget::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  hide();
}

void CountryListWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without an active window the popup would not get the keyboard focus, and so no focusOutEvent
  // to close it.
  if (!isActiveWindow()) {
    activateWindow();
  }
  setFocus(Qt::MouseFocusReason);
}
