/*
 * Holds one detail form in a stacked layout and shows it for sub-page 0; other numbers change
 * nothing, and data is fetched only when reload is set.
 */
#include "homepage/ui/homepage_entrance.h"

#include <QStackedLayout>

#include "homepage/ui/tea_detail_form.h"
#include "ui_kit/style_refresh.h"

HomepageEntrance::HomepageEntrance(QWidget* parent) : QWidget(parent) {
  SetObjectNameAndRefresh(this, "wid_main_background");
  stack_ = new QStackedLayout(this);
  detail_ = new TeaDetailForm();
  stack_->addWidget(detail_);
}

void HomepageEntrance::SwitchPage(int sub, void* /*data*/, bool reload) {
  if (sub != 0) {
    return;
  }
  stack_->setCurrentWidget(detail_);
  if (reload) {
    detail_->Reload();
  }
}
