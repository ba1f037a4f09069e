#pragma once

// The types the IM controllers carry in queued signals, registered by the names
// the signals spell; safe to call again.
void RegisterImModelMetaTypes();
