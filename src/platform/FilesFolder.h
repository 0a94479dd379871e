#pragma once
// Where the settings file and the session file live. A portable copy keeps them beside its
// executable; an installed copy, whose folder the user cannot write (/usr/bin,
// /usr/local/bin) or which sits in the bin/ of an installation (with lib/tovix/ beside it),
// keeps them in $XDG_CONFIG_HOME/tovix (default ~/.config/tovix). The main window chooses
// once, at creation, and uses the answer for the rest of the run.
#include <QString>

// `exeDir` when it is writable and not an installation's bin/, otherwise the per-user
// folder. `xdgConfigHome` is the value of XDG_CONFIG_HOME (a relative or empty value is
// ignored, as the base directory rules say) and `home` the user's home folder.
QString ChooseFilesFolder(const QString& exeDir, const QString& xdgConfigHome, const QString& home);
// The same with this process's environment.
QString ChooseFilesFolder(const QString& exeDir);

// True when the current user may create files in `folder`. The superuser passes the
// system's own check everywhere, so for it the folder's write bits decide: a folder made
// read-only is treated as read-only by everyone.
bool FolderIsWritable(const QString& folder);

// Creates `folder` (and its missing parents) for the files about to be written, the last
// level with mode 0700. True when it exists afterwards.
bool MakeFilesFolder(const QString& folder);
