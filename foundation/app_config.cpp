/*
 * Keeps one API host, plus keys and hosts by name, in a single object shared by all threads. Each
 * getter and setter takes the object's lock for the length of one call, so two calls in a row are
 * not atomic together. Setting a name again replaces its value. The socket address conversion
 * touches no shared state and takes no lock.
 */
#include "foundation/app_config.h"

#include <map>
#include <utility>

#include "foundation/critical_section_holder.h"
#include "foundation/critical_section_lock.h"

namespace {

struct Store {
  CriticalSectionLock lock;
  std::string api_host;
  std::map<std::string, std::string> keys;
  std::map<std::string, std::string> hosts;
};

// Built on first use, so code that runs during static initialisation can already store and read
// values.
Store& GetStore() {
  static Store store;
  return store;
}

// An unknown name gives an empty text and, unlike operator[], adds no entry, so a mere read cannot
// make a name appear in GetHostNames. The caller must hold the store's lock.
std::string Lookup(const std::map<std::string, std::string>& map, const std::string& name) {
  auto it = map.find(name);
  return it == map.end() ? std::string() : it->second;
}

}  // namespace

std::string AppConfig::GetApiHost() {
  Store& store = GetStore();
  CriticalSectionHolder holder(store.lock);
  return store.api_host;
}

void AppConfig::SetApiHost(const std::string& value) {
  Store& store = GetStore();
  CriticalSectionHolder holder(store.lock);
  store.api_host = value;
}

std::string AppConfig::GetAppKey(const std::string& name) {
  Store& store = GetStore();
  CriticalSectionHolder holder(store.lock);
  return Lookup(store.keys, name);
}

void AppConfig::SetAppKey(const std::string& name, const std::string& value) {
  Store& store = GetStore();
  CriticalSectionHolder holder(store.lock);
  store.keys[name] = value;
}

std::string AppConfig::GetHost(const std::string& name) {
  Store& store = GetStore();
  CriticalSectionHolder holder(store.lock);
  return Lookup(store.hosts, name);
}

void AppConfig::SetHost(const std::string& name, const std::string& value) {
  Store& store = GetStore();
  CriticalSectionHolder holder(store.lock);
  store.hosts[name] = value;
}

std::list<std::string> AppConfig::GetHostNames() {
  Store& store = GetStore();
  CriticalSectionHolder holder(store.lock);
  std::list<std::string> names;
  for (const auto& entry : store.hosts) {
    names.push_back(entry.first);
  }
  return names;
}

std::string AppConfig::ToSocketAddress(const std::string& address) {
  for (const auto& scheme :
       {std::make_pair("https://", "wss://"), std::make_pair("http://", "ws://")}) {
    const std::string from = scheme.first;
    // The match is case-sensitive and only the scheme is swapped; host, port and path are kept.
    if (address.compare(0, from.size(), from) == 0) {
      return scheme.second + address.substr(from.size());
    }
  }
  return address;
}
