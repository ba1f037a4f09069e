#include "homepage/homepage_start_up.h"

void StartHomepage() {}
