// The file dialog of "Tallenna animaatio...": where the shown loop is saved as a GIF file.
#pragma once

#include <string>

class QWidget;

// Asks modally over `owner` for the file, offering `seriesName` followed by ".gif" in the
// folder chosen last (at first the home folder). The chosen path, with ".gif" appended when the
// name does not end in it; empty when the user cancels. Replacing an existing file is asked
// about under the final name.
std::string AskAnimationFile(QWidget* owner, const std::string& seriesName);

// `name` as the saved file is named: ".gif" appended unless it ends in it, in any case.
std::string WithGifExtension(const std::string& name);
