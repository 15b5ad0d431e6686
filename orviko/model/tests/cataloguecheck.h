// Whether the catalogue in ORVIKO.INI is whole, read through the profile layer alone and not
// through the catalogue code under test: Lkm a count, the entries Sarja1 ... SarjaLkm each a
// distinct identifier with its series section and none beyond the count, the service series
// before the own ones, and every series that must be there among them. For the tests that kill
// a program in the middle of its catalogue changes.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/profile.h"

namespace cataloguetest {

inline std::string catalogueValue(const std::string& ini, const std::string& key) {
  return platform::ProfileString("Sarjat", key, "", ini);
}

// The identifiers at positions 1 ... Lkm as they stand, empty ones included.
inline std::vector<std::string> ListedIds(const std::string& ini) {
  std::vector<std::string> ids;
  const int count = std::atoi(catalogueValue(ini, "Lkm").c_str());
  for (int n = 1; n <= count; ++n) ids.push_back(catalogueValue(ini, "Sarja" + std::to_string(n)));
  return ids;
}

// What is wrong with the catalogue, one line a fault; empty for a whole one.
inline std::vector<std::string> CatalogueFaults(const std::string& ini, const std::vector<std::string>& mustList,
                                                const std::string& ownPrefix = "USER") {
  std::vector<std::string> faults;
  const std::string count = catalogueValue(ini, "Lkm");
  if (count.empty() || count.find_first_not_of("0123456789") != std::string::npos)
    return {"Lkm is no count: \"" + count + "\""};
  const std::vector<std::string> ids = ListedIds(ini);
  bool ownSeen = false;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const std::string& id = ids[i];
    const std::string at = "Sarja" + std::to_string(i + 1);
    if (id.empty()) {
      faults.push_back(at + " is empty");
      continue;
    }
    if (std::count(ids.begin(), ids.end(), id) > 1) faults.push_back(at + " = " + id + " is listed twice");
    char keys[4096] = {};
    if (GetPrivateProfileString(("Sarja." + id).c_str(), nullptr, "", keys, sizeof keys, ini.c_str()) == 0)
      faults.push_back(at + " = " + id + " has no section");
    const bool own = id.starts_with(ownPrefix);
    if (ownSeen && !own) faults.push_back(at + " = " + id + " comes after an own series");
    ownSeen = ownSeen || own;
  }
  const std::string beyond = catalogueValue(ini, "Sarja" + std::to_string(ids.size() + 1));
  if (!beyond.empty()) faults.push_back("Sarja" + std::to_string(ids.size() + 1) + " = " + beyond + " beyond the count");
  for (const std::string& id : mustList)
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) faults.push_back(id + " is not listed");
  return faults;
}

}  // namespace cataloguetest
