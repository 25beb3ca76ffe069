// The application menu as a Linux menu bar shows it, decided here for the GTK backend, which only
// builds widgets from it. The model keeps the Mac's layout and labels; on Linux:
// - About moves to the top of the Help menu, where GNOME's and KDE's applications keep it (and
//   the Help menu, empty on a Mac where the system fills it, has content);
// - items that mean nothing on a Linux desktop go: the Services menu, hiding other applications;
// - every title and item has a mnemonic, and the labels are in the user's language.
#pragma once

#include <string>
#include <string_view>

#include "platform/application_menu.h"

namespace tallyhop::platform {

class Translation;

// The menu with the Linux layout; labels are left as stored.
ApplicationMenu linux_menu_layout(const ApplicationMenu& menu);

// The role's standard item shows its Linux label ("&Undo" for the Mac's "Undo"); any other label
// (one a page chose) is translated where the catalogue knows it, and kept otherwise.
std::string linux_item_label(const MenuItem& item, std::string_view application_name,
                             const Translation& translation);

// A top-level title with a mnemonic: the standard titles' own ("&File"), translated; another
// title without a marker gets its first letter.
std::string linux_title(std::string_view stored, const Translation& translation);

}  // namespace tallyhop::platform
