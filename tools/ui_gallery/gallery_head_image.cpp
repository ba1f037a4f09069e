/*
 * Puts head images side by side in one row, so that the effects of mask, ring, shadow and grey can
 * be compared. Except for the broken one, no head sets a picture of its own, so they show the
 * default.
 */
#include <QHBoxLayout>

#include "gallery.h"
#include "ui_kit/custom_head_form_ex.h"

namespace {

// Default head with a mask, a ring, a shadow, grey, and a broken picture.
QWidget* MakeHeadImages() {
  auto* host = new QWidget;
  host->setObjectName("head_host");
  // Limited by object name so that the background does not spread to the heads.
  host->setStyleSheet("QWidget#head_host{background-color:#f5f7fa;}");
  auto* layout = new QHBoxLayout(host);
  layout->setContentsMargins(12, 12, 12, 12);
  layout->setSpacing(12);

  auto* plain = new CustomHeadFormEx(60, 60);
  plain->SetMaskImage(u"res/images/image_head/head_mask.png");
  layout->addWidget(plain);

  auto* ring = new CustomHeadFormEx(60, 60);
  ring->SetMaskImage(u"res/images/image_head/head_mask.png");
  ring->SetBorderPen(2, QColor("#5596CA"));
  layout->addWidget(ring);

  auto* shadow = new CustomHeadFormEx(32, 32);
  shadow->SetMaskImage(u"res/images/image_head/head_mask_30.png");
  shadow->SetShadowImage(u"res/images/image_head/homepage_shadow.png", 3, 2, 3, 4);
  layout->addWidget(shadow);

  auto* gray = new CustomHeadFormEx(60, 60);
  gray->SetMaskImage(u"res/images/image_head/head_mask.png");
  gray->SetGray(true);
  layout->addWidget(gray);

  // Not square and without a mask, which shows how the default picture fits a 60 x 40 area.
  auto* wide = new CustomHeadFormEx(60, 40);
  layout->addWidget(wide);

  // A picture that does not decode falls back to the default head.
  auto* broken = new CustomHeadFormEx(60, 60);
  broken->SetMaskImage(u"res/images/image_head/head_mask.png");
  // A text style sheet is no image format, so decoding it fails.
  broken->SetHeadImage(u"res/qss/qss_default/ui_kit_widgets.qss");
  layout->addWidget(broken);
  return host;
}

const bool kRegistered = RegisterGalleryPage("head_image", &MakeHeadImages);

}  // namespace
