// The service password is stored in ORVIKO.INI because the login macro reads it from there
// (GETINI), so whenever the file holds one it is readable by its owner only.
#pragma once

namespace kivaro {

// Makes the profile file `fileName` private to its owner (mode 0600), creating it empty and
// private when it does not exist, so that a secret written next never sits in a file others
// can read. Profile rewrites keep these bits.
void restrictToOwner(const char* fileName);

}  // namespace kivaro
