#pragma once

#include <gtest/gtest.h>

#include "ui_kit/u_combo_box.h"

// Chooses the entry whose data is `value`, as the user would.
inline void Pick(UComboBox* list, int value) {
  const int index = list->findData(value);
  ASSERT_GE(index, 0) << value;
  list->setCurrentIndex(index);
}
