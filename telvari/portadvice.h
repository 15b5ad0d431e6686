// What a user can do about a port that could not be set up, in words that name the device or
// the address and the cause: the Finnish follow-up of "COM-portin alustus ei onnistu".
#pragma once

#include <string>

namespace telvari {

// `openError` is OpenComm's error code for `portName` (TELVARI.INI [Config] Port), or 0 when the
// port opened but refused its settings.
std::string PortSetupAdvice(const std::string& portName, int openError);

}  // namespace telvari
