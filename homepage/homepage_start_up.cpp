#include "homepage/homepage_start_up.h"

#include "homepage/ui/case_window_form_ex.h"

namespace {

CaseWindowFormEx* AsCaseWindow(QWidget* page) { return static_cast<CaseWindowFormEx*>(page); }

}  // namespace

MainWindowPage HomePageSlot() {
  MainWindowPage slot;
  slot.create = [](QWidget* parent) { return new CaseWindowFormEx(parent); };
  slot.activate = [](QWidget* page, int /*sub*/, void* /*data*/) { AsCaseWindow(page)->Reload(); };
  slot.leave = [](QWidget* page) {
    AsCaseWindow(page)->StopUpdateTicker();
    AsCaseWindow(page)->CancelPendingRequests();
  };
  return slot;
}

void StartHomepage() { GetMainWindowPages()[kPageHome] = HomePageSlot(); }
