// The main program's pictures (orviko/resources): button faces, the message and about
// pictures, the background pattern and the icon. They live in the program's static library,
// whose resources must be registered before the first picture is looked up.
#pragma once

// Registers the pictures once and makes icon 600 the program's window icon.
void LoadArtwork();
