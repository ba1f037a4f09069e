/*
 * Registers the types under the names Qt looks up when it queues signal arguments.
 */
#include "login/ui/sign_in_meta_types.h"

#include <QMetaType>
#include <string>

#include "service/global_config.h"

void RegisterSignInMetaTypes() {
  qRegisterMetaType<std::string>("std::string");
  qRegisterMetaType<std::u16string>("std::u16string");
  qRegisterMetaType<Country>("Country");
}
