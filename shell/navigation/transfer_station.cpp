/*
 * Creates the one relay on first use and keeps it until exit.
 */
#include "shell/navigation/transfer_station.h"

TransferStation* TransferStation::GetInstance() {
  static TransferStation instance;
  return &instance;
}
