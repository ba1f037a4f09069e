#pragma once

// Whether an opened or added video starts playing at once; true until changed.
bool& VideoAutoPlay();
