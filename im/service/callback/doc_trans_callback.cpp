/*
 * Forwards document-transcoding notifications to the DocManager singleton, synchronously on the
 * thread that delivers them.
 */
#include "im/service/callback/doc_trans_callback.h"

#include "im/service/manager/doc_manager.h"

namespace nim_comp {

void OnDocTransNotify(int code, const nim::DocTransInfo& info) {
  DocManager::GetInstance()->OnDocTransNotify(code, info);
}

}  // namespace nim_comp
