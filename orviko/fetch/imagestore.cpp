/*
 * Builds an ImageStore through one profile reader, taking the download directory from the transfer
 * section and the other five from the catalogue section, with empty text as each default.
 */
#include "orviko/fetch/imagestore.h"

#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"

namespace pn = profilename;

namespace {

// std::time takes a pointer argument, so this wrapper gives it the parameterless signature of
// Clock.
std::time_t systemClock() { return std::time(nullptr); }

ResString catalogueDirectory(const ProfileFile& config, unsigned key) { return config.GetText(pn::kCatalogue, key, ""); }

}  // namespace

ImageStore ReadImageStore(ImageStore::Clock clock) {
  const ProfileFile config;
  ImageStore store;
  store.directories.download = config.GetText(pn::kTransfer, pn::kTransferDownloadDir, "");
  store.directories.images = catalogueDirectory(config, pn::kCatalogueImagesBase);
  store.directories.backgrounds = catalogueDirectory(config, pn::kCatalogueBackgroundsBase);
  store.directories.foregrounds = catalogueDirectory(config, pn::kCatalogueForegroundsBase);
  store.directories.catalogues = catalogueDirectory(config, pn::kCatalogueProductLists);
  store.directories.updates = catalogueDirectory(config, pn::kCatalogueUpdates);
  // Now() calls through this pointer without testing it, so a null argument is replaced here.
  store.clock = clock ? clock : systemClock;
  return store;
}
