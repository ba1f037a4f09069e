/*
 * Connects the main window's page callbacks to the bill main form, which is the only widget in the
 * stack. Showing the page reloads its data each time, and the two navigation calls go to the
 * shared StackWidgetManager.
 */
#include "bill/ui/bill_entrance.h"

#include <QStackedLayout>

#include "bill/ui/bill_banner.h"
#include "bill/ui/bill_main_form_ex.h"
#include "shell/navigation/stack_widget_manager.h"

BillEntrance::BillEntrance(QWidget* parent)
    : QWidget(parent), stack_(new QStackedLayout(this)), main_form_(new BillMainFormEx()) {
  stack_->addWidget(main_form_);
  stack_->setCurrentWidget(main_form_);
}

void BillEntrance::ShowBillPage() {
  main_form_->Reload();
  stack_->setCurrentWidget(main_form_);
}

void BillEntrance::GoBackward() {
  // A page of -1 means there was no step back, and the stack is left alone.
  if (StackWidgetManager::GetInstance()->GoBackward().page != -1) {
    stack_->setCurrentWidget(main_form_);
  }
}

void BillEntrance::GoForward() { StackWidgetManager::GetInstance()->GoForward(); }

void BillEntrance::StopBannerAnimations() { main_form_->Banner()->StopAnimations(); }

void BillEntrance::SetBackgroundStyle(const QString& name) { main_form_->SetBackgroundStyle(name); }
