#pragma once

#include "shell/main_window/main_window_pages.h"

// Page 6: the bill page in the main window's page table.
MainWindowPage BillPageSlot();
void StartBill();
