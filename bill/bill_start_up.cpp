/*
 * Registers the bill page with the main window: StartBill stores a set of callbacks in the page
 * table, and the page is then created, shown, left and navigated through them alone.
 */
#include "bill/bill_start_up.h"

#include "bill/ui/bill_entrance.h"

namespace {

// The cast checks nothing; it holds because the create callback below returns a BillEntrance.
BillEntrance* AsBillEntrance(QWidget* page) { return static_cast<BillEntrance*>(page); }

}  // namespace

MainWindowPage BillPageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) { return new BillEntrance(parent); };
  slot.activate = [](QWidget* page, int /*sub*/, void* /*data*/) {
    AsBillEntrance(page)->ShowBillPage();
  };
  slot.leave = [](QWidget* page) { AsBillEntrance(page)->StopBannerAnimations(); };
  slot.go_backward = [](QWidget* page) { AsBillEntrance(page)->GoBackward(); };
  slot.go_forward = [](QWidget* page) { AsBillEntrance(page)->GoForward(); };
  slot.set_background_style = [](QWidget* page, const QString& name) {
    AsBillEntrance(page)->SetBackgroundStyle(name);
  };
  return slot;
}

void StartBill() { GetMainWindowPages()[kPageBill] = BillPageSlot(); }
