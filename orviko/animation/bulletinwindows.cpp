/*
 * Turns a bulletin's file name into its path, reads the text and puts it in that file's window,
 * new or already open.
 */
#include "orviko/animation/bulletinwindows.h"

#include "orviko/dialogs/bulletindialog.h"
#include "orviko/frames/textfile.h"
#include "orviko/model/filenames.h"
#include "orviko/model/profilefile.h"
#include "orviko/model/profilenames.h"
#include "orviko/widgets/bordlg.h"
#include "platform/core/textcodec.h"

void BulletinWindows::Show(const char* name) {
  const ResString images =
      ProfileFile().GetText(profilename::kCatalogue, profilename::kCatalogueImagesBase, "");
  // A5121430.TXT is looked for in directory A, its first character.
  const ResString path = JoinPath(images.Text(), std::string(1, name[0]), name);
  const std::string text = ReadTextFile(path.Text());
  // Closed windows leave null or hidden entries; without this the map would grow.
  std::erase_if(open_, [](const auto& shown) { return !shown.second || !shown.second->isVisible(); });
  ShowBulletin(open_[platform::FoldCase(name)], owner_, text.c_str());
}
