// Retention: old images of the series directories are deleted by each directory's rule,
// [Hakemisto.dir] Säilytystapa ("Aika": by age, "Lukumäärä": by count) and Säilytä (days or
// images), with the text file beside each, unless [Asetukset] PoistaVanhat is 0. Only the copy
// of the program that keeps the image store deletes anything.
#pragma once

struct ImageStore;

// One pass over every series, own ones included, when this copy keeps `store`; with `target` (a
// directory that a file is about to be filed into) only over the series whose image directory
// ends with the same character. A series directory that is not a plain subdirectory of the
// images' base, or is reached from the base through a link, is left alone, as the filing
// refuses to file through one; the images and their texts are listed and deleted relative to
// the directory held open, so that a link swapped in while the pass runs leads nowhere else. A
// directory never keeps more than 500 images.
void ApplyRetention(const ImageStore& store, const char* target);
