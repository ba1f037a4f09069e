/*
 * Initialises the ui_kit resource collection from global scope, since Q_INIT_RESOURCE cannot be
 * used inside a namespace.
 */
#include "ui_kit/kit_resources.h"

#include <QtGlobal>

void InitUiKitResources() { Q_INIT_RESOURCE(ui_kit); }
