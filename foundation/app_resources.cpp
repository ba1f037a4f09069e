/*
 * Pulls in the app_icon resources; Q_INIT_RESOURCE must be used outside any namespace.
 */
#include "foundation/app_resources.h"

#include <QtGlobal>

void InitAppResources() { Q_INIT_RESOURCE(app_icon); }
