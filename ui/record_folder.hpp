// SPDX-License-Identifier: GPL-3.0-or-later
// Where the record lives when the game is started from the desktop menu. Started from a
// terminal, the record is vinkerpo.ini in the working directory; a desktop launcher starts the
// game in the home folder, where that file would be a stray among the player's own, so the
// desktop entry asks for the per-user data folder instead.
#pragma once

#include <QString>

namespace vinkerpo::ui {

// $XDG_DATA_HOME/vinkerpo, or ~/.local/share/vinkerpo when XDG_DATA_HOME is unset, empty or
// not an absolute path.
QString record_folder();

// Makes the record folder if it is missing and makes it the working directory, so that the game
// reads and writes its vinkerpo.ini there. A record that an earlier version left in
// ~/vinkerpo.ini is copied into the folder when the folder has none yet; the old file stays. Only
// a regular file is copied, not a symbolic link's target, and never with permissions wider than
// its own; a copy that is not made says why in `note`, and the game starts without a record.
// Returns false with the reason in `error` when the folder cannot be made or entered: the working
// directory is then left as it was.
bool enter_record_folder(QString &error, QString &note);

} // namespace vinkerpo::ui
