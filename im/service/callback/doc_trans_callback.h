#pragma once

#include "platform/nim/nim_doc_trans_def.h"

namespace nim_comp {

// The SDK's document-transcoding notification, registered by IM start-up; it
// hands the notification to the document manager.
void OnDocTransNotify(int code, const nim::DocTransInfo& info);

}  // namespace nim_comp
