/*
 * Builds the Finnish messages that need a value filled in, such as a place in a settings file, a
 * failed transfer, an HTTP status or a picture's size. The functions only join strings and keep no
 * state. TransferFailure hands over to HttpStatus when the transfer itself went through and only
 * the status is left to tell.
 */
#include "verkkohaku/texts.h"

#ifndef PILVIKKO_VERSION
#error "PILVIKKO_VERSION comes from the build"
#endif

namespace verkkohaku::text {

// The macro has to expand to a string literal, since the pieces are joined as adjacent literals.
const char* const kUserAgent = "verkkohaku/" PILVIKKO_VERSION " (Pilvikko; OGC WMS)";

std::string SourceProblem(const std::string& file, int line, const std::string& text) {
  return "tiedoston " + file + (line > 0 ? " rivi " + std::to_string(line) : std::string()) + ": " + text;
}

std::string TransferFailure(const HttpResponse& response) {
  using Failure = HttpResponse::Failure;
  const std::string& host = response.host;
  switch (response.failure) {
    case Failure::None: return HttpStatus(response.status);
    case Failure::NameNotFound: return "nimeä " + host + " ei löydy (ei verkkoyhteyttä, tai nimipalvelu ei vastaa)";
    case Failure::Unreachable: return "palvelimeen " + host + " ei saada yhteyttä";
    case Failure::TimedOut: return "palvelin " + host + " ei vastannut ajoissa (siirto jumiutui tai kesti liian kauan)";
    case Failure::TooLarge: return "vastaus on liian suuri, eikä sitä luettu loppuun";
    case Failure::Redirect: return "palvelu ohjasi osoitteeseen, jota ei seurata (vain http ja https, enintään 5 kertaa)";
    case Failure::Certificate: return "palvelimen " + host + " varmenne ei kelpaa";
    case Failure::Transfer: return "siirto epäonnistui: " + response.failureText;
  }
  // Reached only by a value that no case names; without a default label a compiler can warn when a
  // new Failure is left out.
  return response.failureText;
}

std::string HttpStatus(long status) {
  std::string said = "palvelu vastasi HTTP-tilalla " + std::to_string(status);
  if (status == 401 || status == 403) return said + " (pääsy evätty)";
  if (status == 404) return said + " (osoite tai taso väärin?)";
  if (status == 429) return said + " (liikaa pyyntöjä; yritetään seuraavassa haussa)";
  if (status >= 500) return said + " (palvelu ei nyt toimi; yritetään seuraavassa haussa)";
  return said;
}

std::string NoSuchLayer(const std::string& layer) { return "palvelussa ei ole tasoa " + layer; }

std::string NoTimeDimension(const std::string& layer) {
  return "tasolla " + layer + " ei ole aikaulottuvuutta (TIME), joten siitä ei saa kuvasarjaa";
}

std::string WrongSize(int width, int height, int wantedWidth, int wantedHeight) {
  return "kuva on " + std::to_string(width) + "x" + std::to_string(height) + ", pyydettiin " + std::to_string(wantedWidth) +
         "x" + std::to_string(wantedHeight);
}

}  // namespace verkkohaku::text
