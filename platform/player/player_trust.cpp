#include "platform/player/player_trust.h"

#include <filesystem>

// Qt's "signals" keyword would rename a field of GIO's headers.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

bool TrustPlayerCaFile(const std::string& path) {
  if (path.empty()) {
    return false;
  }
  // GIO reads only an absolute anchor file.
  std::error_code error_code;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error_code);
  if (error_code) {
    return false;
  }
  GError* error = nullptr;
  GTlsDatabase* database = g_tls_file_database_new(absolute.c_str(), &error);
  if (database == nullptr) {
    g_clear_error(&error);
    return false;
  }
  g_tls_backend_set_default_database(g_tls_backend_get_default(), database);
  g_object_unref(database);
  return true;
}
