/*
 * Gives LoginApiBase its one definition; the string starts out empty.
 */
#include "foundation/constants.h"

std::string LoginApiBase;
