#pragma once

#include <atomic>
#include <functional>
#include <string>

#include <QString>

#include "service/api/upload_token_api.h"
#include "service/transfer/qiniu_multi_upload.h"

// What the deck converter reaches outside itself; tests put fakes in.
struct TransformPPTPorts {
  // Exports a presentation to a PDF in folder (ending with "/"); the slide
  // exporters' results (0 done, 6 cancelled, others failed).
  std::function<int(const std::u16string& deck, const std::u16string& folder,
                    const std::atomic<bool>& cancel, std::u16string* pdf)>
      exportDeck;
  std::function<void(const std::string& name, UploadTokenCallback done)> requestToken;
  // Uploads on the calling thread; done runs before it returns.
  std::function<void(const QiNiuUploadInfo& info, const UploadDoneCallback& done)> upload;
  // Asks the teacher for a deck, starting in last_dir and keeping the folder
  // she ends in there; empty when she chose none. GUI thread.
  std::function<std::u16string(QString& last_dir)> chooseFile;
  // The id that names this installation's uploads; asked on the GUI thread.
  std::function<std::string()> installationId;

  // The file dialog, LibreOffice, the service's upload token, the cloud store, the settings.
  static TransformPPTPorts Real();
};
