/*
 * Keeps the registered maker in a function-local static, ready whenever start-up code first calls.
 */
#include "ui_kit/hint_tip_form.h"

namespace {

HintTipForm::Maker& TheMaker() {
  static HintTipForm::Maker maker;
  return maker;
}

}  // namespace

void HintTipForm::SetMaker(Maker maker) { TheMaker() = std::move(maker); }

HintTipForm* HintTipForm::Make() { return TheMaker() ? TheMaker()() : nullptr; }
