#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/Status.h"

namespace wenlark {

// Where the program keeps its settings, pictures and books. A copy unpacked
// into a folder of its own keeps everything beside the executable, as it
// always has. An installed copy cannot write beside its executable (and must
// not, even when root could), so each user gets a folder of their own,
// filled at the first start from the pictures and the guide installed with it.
// The settings file, in the program folder.
inline constexpr std::u16string_view SettingsFileName = u"Wenlark.ini";

enum class ProgramFolderKind { BesideExecutable, UserData };

struct ProgramFolder {
    ProgramFolderKind kind = ProgramFolderKind::BesideExecutable;
    // The program folder, ending in "/".
    std::u16string path;
    // Where a user folder takes its pictures and books from, ending in "/";
    // empty beside the executable.
    std::u16string source;
};

// What the choice depends on, found by locateProgramFolder.
struct ProgramFolderFacts {
    // The executable's folder, ending in "/".
    std::u16string executableFolder;
    bool executableFolderWritable = false;
    // The installed pictures and guide (<prefix>/share/wenlark/), ending in
    // "/", when the executable sits in an installed tree.
    std::optional<std::u16string> installedData;
    // $XDG_DATA_HOME or its default, ending in "/"; none without a home.
    std::optional<std::u16string> userDataHome;
};

ProgramFolder chooseProgramFolder(const ProgramFolderFacts& facts);

// The environment the user data folder comes from.
struct DataHomeEnvironment {
    std::string xdgDataHome; // $XDG_DATA_HOME, empty when unset
    std::string home;        // $HOME, else the account's home folder
    static DataHomeEnvironment ofProcess();
};

// $XDG_DATA_HOME when it is an absolute path (the base directory rules ignore
// a relative one), else $HOME/.local/share; ends in "/".
std::optional<std::u16string> userDataHome(const DataHomeEnvironment& environment);

// Whether this process can create a file in `folder`, found by creating one
// and removing it again: it answers for read-only mounts, ACLs and root alike.
bool canCreateFilesIn(const std::u16string& folder);

// The folder of the running executable, ending in "/", from /proc/self/exe:
// its bytes as they are, so that a folder named in GBK is found as well.
// Nothing where the system does not tell.
std::optional<std::u16string> runningExecutableFolder();

// Gathers the facts for the executable in `executableFolder` and chooses.
// `dataFromExecutable` leads from the executable's folder to the installed
// data ("../share/wenlark").
ProgramFolder locateProgramFolder(const std::u16string& executableFolder, const std::u16string& dataFromExecutable,
                                  const DataHomeEnvironment& environment);

// Makes a user folder that does not exist yet, with a copy of the source's
// picture folder and books (*.txt). It appears complete or not at all, so an
// interrupted first start is simply repeated. Nothing to do beside the
// executable or when the folder exists. Staging folders left beside it by
// starts that died while filling them are removed first.
Status createUserFolder(const ProgramFolder& folder);

// Removes the staging folders of `folder` whose writer is gone; a running
// writer's is never touched. Gives how many went.
int removeAbandonedStagingFolders(const ProgramFolder& folder);

} // namespace wenlark
